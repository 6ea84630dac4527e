/*
 * Defines the strings by which accessibility elements are queried and acted on, as inline
 * constants that all including files share. They are grouped by use, because one string can serve
 * in two places: "AXWindow" is both an attribute, giving an element's window, and a role, and
 * "AXMenuBar" is likewise both. A role or subrole constant is a value to compare with what the
 * attribute of that name returns; an action is performed, not read.
 */
#pragma once

#include <QString>

// The platform's Accessibility names (attributes, roles, subroles, actions), one list for the
// program and the simulated Logic.
namespace vl::ax {

namespace attr {
inline const QString kRole = QStringLiteral("AXRole");
inline const QString kSubrole = QStringLiteral("AXSubrole");
// Localized text meant for people; code that must recognise a kind of element compares the role
// instead.
inline const QString kRoleDescription = QStringLiteral("AXRoleDescription");
inline const QString kTitle = QStringLiteral("AXTitle");
// Carries the label of elements that show no title, such as a button with only an icon.
inline const QString kDescription = QStringLiteral("AXDescription");
inline const QString kHelp = QStringLiteral("AXHelp");
// Chosen by the application's code and not shown to people, unlike the title, which can follow the
// language.
inline const QString kIdentifier = QStringLiteral("AXIdentifier");
// Its type depends on the element: text for a text field, a number for a slider.
inline const QString kValue = QStringLiteral("AXValue");
inline const QString kChildren = QStringLiteral("AXChildren");
inline const QString kParent = QStringLiteral("AXParent");
inline const QString kWindow = QStringLiteral("AXWindow");
inline const QString kTopLevelUIElement = QStringLiteral("AXTopLevelUIElement");
inline const QString kEnabled = QStringLiteral("AXEnabled");
inline const QString kFocused = QStringLiteral("AXFocused");
inline const QString kSelected = QStringLiteral("AXSelected");
inline const QString kExpanded = QStringLiteral("AXExpanded");
// The top-left corner in screen coordinates, with y growing downwards from the top of the main
// screen.
inline const QString kPosition = QStringLiteral("AXPosition");
inline const QString kSize = QStringLiteral("AXSize");
inline const QString kFrame = QStringLiteral("AXFrame");
inline const QString kSelectedText = QStringLiteral("AXSelectedText");
// A location and a length; a length of 0 is the insertion point.
inline const QString kSelectedTextRange = QStringLiteral("AXSelectedTextRange");
inline const QString kNumberOfCharacters = QStringLiteral("AXNumberOfCharacters");
// Windows.
inline const QString kMain = QStringLiteral("AXMain");
inline const QString kMinimized = QStringLiteral("AXMinimized");
inline const QString kModal = QStringLiteral("AXModal");
inline const QString kDocument = QStringLiteral("AXDocument");
// The application.
inline const QString kFrontmost = QStringLiteral("AXFrontmost");
inline const QString kHidden = QStringLiteral("AXHidden");
inline const QString kMenuBar = QStringLiteral("AXMenuBar");
inline const QString kWindows = QStringLiteral("AXWindows");
inline const QString kFocusedWindow = QStringLiteral("AXFocusedWindow");
inline const QString kMainWindow = QStringLiteral("AXMainWindow");
inline const QString kFocusedUIElement = QStringLiteral("AXFocusedUIElement");
// Menu items.
inline const QString kMenuItemCmdChar = QStringLiteral("AXMenuItemCmdChar");
inline const QString kMenuItemCmdModifiers = QStringLiteral("AXMenuItemCmdModifiers");
// The mark shown beside the item, such as a check mark; it tells whether a toggling item is on.
inline const QString kMenuItemMarkChar = QStringLiteral("AXMenuItemMarkChar");
// A window's close button.
inline const QString kCloseButton = QStringLiteral("AXCloseButton");
} // namespace attr

namespace role {
inline const QString kApplication = QStringLiteral("AXApplication");
inline const QString kWindow = QStringLiteral("AXWindow");
inline const QString kMenuBar = QStringLiteral("AXMenuBar");
// Menus nest as bar, bar item, menu, item: the bar item holds a menu, whose children are the
// items.
inline const QString kMenuBarItem = QStringLiteral("AXMenuBarItem");
inline const QString kMenu = QStringLiteral("AXMenu");
inline const QString kMenuItem = QStringLiteral("AXMenuItem");
inline const QString kGroup = QStringLiteral("AXGroup");
inline const QString kButton = QStringLiteral("AXButton");
inline const QString kRadioButton = QStringLiteral("AXRadioButton");
inline const QString kCheckBox = QStringLiteral("AXCheckBox");
inline const QString kDisclosureTriangle = QStringLiteral("AXDisclosureTriangle");
inline const QString kSlider = QStringLiteral("AXSlider");
inline const QString kStaticText = QStringLiteral("AXStaticText");
inline const QString kTextField = QStringLiteral("AXTextField");
inline const QString kTextArea = QStringLiteral("AXTextArea");
inline const QString kComboBox = QStringLiteral("AXComboBox");
inline const QString kSearchField = QStringLiteral("AXSearchField");
inline const QString kLayoutArea = QStringLiteral("AXLayoutArea");
inline const QString kLayoutItem = QStringLiteral("AXLayoutItem");
inline const QString kPopUpButton = QStringLiteral("AXPopUpButton");
inline const QString kMenuButton = QStringLiteral("AXMenuButton");
inline const QString kScrollArea = QStringLiteral("AXScrollArea");
inline const QString kList = QStringLiteral("AXList");
inline const QString kTable = QStringLiteral("AXTable");
inline const QString kOutline = QStringLiteral("AXOutline");
} // namespace role

namespace subrole {
inline const QString kStandardWindow = QStringLiteral("AXStandardWindow");
// Found on elements whose role is still the window role, so the role alone does not tell a dialog
// from a standard window.
inline const QString kDialog = QStringLiteral("AXDialog");
} // namespace subrole

namespace action {
inline const QString kPress = QStringLiteral("AXPress");
inline const QString kConfirm = QStringLiteral("AXConfirm");
inline const QString kCancel = QStringLiteral("AXCancel");
inline const QString kRaise = QStringLiteral("AXRaise");
inline const QString kShowMenu = QStringLiteral("AXShowMenu");
} // namespace action

// The bits of a menu item's "AXMenuItemCmdModifiers": the modifiers of its key equivalent.
// Command is implied unless `kNoCommand` is set.
namespace cmdModifier {
// The bits add up: 0 is Command alone, 3 is Shift, Option and Command, 12 is Control without
// Command.
inline constexpr int kShift = 1;
inline constexpr int kOption = 2;
inline constexpr int kControl = 4;
inline constexpr int kNoCommand = 8;
} // namespace cmdModifier

} // namespace vl::ax
