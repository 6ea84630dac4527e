#pragma once

#include <QString>

// The platform's Accessibility attribute, role and action names, one list for the program and the
// simulated Logic.
namespace vl::ax::attr {

inline const QString kRole = QStringLiteral("AXRole");
inline const QString kSubrole = QStringLiteral("AXSubrole");
inline const QString kTitle = QStringLiteral("AXTitle");
inline const QString kDescription = QStringLiteral("AXDescription");
inline const QString kHelp = QStringLiteral("AXHelp");
inline const QString kValue = QStringLiteral("AXValue");
inline const QString kChildren = QStringLiteral("AXChildren");
inline const QString kParent = QStringLiteral("AXParent");
inline const QString kEnabled = QStringLiteral("AXEnabled");
inline const QString kFocused = QStringLiteral("AXFocused");
inline const QString kSelected = QStringLiteral("AXSelected");
inline const QString kExpanded = QStringLiteral("AXExpanded");
inline const QString kPosition = QStringLiteral("AXPosition");
inline const QString kSize = QStringLiteral("AXSize");
inline const QString kFrame = QStringLiteral("AXFrame");
inline const QString kSelectedTextRange = QStringLiteral("AXSelectedTextRange");
inline const QString kMain = QStringLiteral("AXMain");
inline const QString kMinimized = QStringLiteral("AXMinimized");
inline const QString kFrontmost = QStringLiteral("AXFrontmost");
inline const QString kDocument = QStringLiteral("AXDocument");
inline const QString kMenuBar = QStringLiteral("AXMenuBar");
inline const QString kWindows = QStringLiteral("AXWindows");
inline const QString kMainWindow = QStringLiteral("AXMainWindow");

} // namespace vl::ax::attr

namespace vl::ax::role {

inline const QString kWindow = QStringLiteral("AXWindow");
inline const QString kMenuBarItem = QStringLiteral("AXMenuBarItem");
inline const QString kMenu = QStringLiteral("AXMenu");
inline const QString kMenuItem = QStringLiteral("AXMenuItem");
inline const QString kGroup = QStringLiteral("AXGroup");
inline const QString kButton = QStringLiteral("AXButton");
inline const QString kCheckBox = QStringLiteral("AXCheckBox");
inline const QString kDisclosureTriangle = QStringLiteral("AXDisclosureTriangle");
inline const QString kStaticText = QStringLiteral("AXStaticText");
inline const QString kTextField = QStringLiteral("AXTextField");
inline const QString kLayoutArea = QStringLiteral("AXLayoutArea");
inline const QString kLayoutItem = QStringLiteral("AXLayoutItem");
inline const QString kScrollArea = QStringLiteral("AXScrollArea");

} // namespace vl::ax::role

namespace vl::ax::action {

inline const QString kPress = QStringLiteral("AXPress");
inline const QString kRaise = QStringLiteral("AXRaise");

} // namespace vl::ax::action
