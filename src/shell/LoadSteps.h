// Steps of the main window's load whose real work belongs to other parts of the program.
#pragma once

namespace kst {

class ComboBox;

// Draws the images of the menu items (their numbers are in the menu table).
class MenuImages {
 public:
  virtual ~MenuImages() = default;
  virtual void InstallMenuImages() = 0;
};

// Fills the address bar's list at load.
class AddressList {
 public:
  virtual ~AddressList() = default;
  virtual void FillAddressList(ComboBox& address) = 0;
};

}  // namespace kst
