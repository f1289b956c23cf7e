// Stops the build: the program logic knows the platform only through its contracts.
#error "platform header included in the program logic; put this code under src/platform"
