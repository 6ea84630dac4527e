#pragma once

#include <QString>

// The platform's Accessibility attribute names, one list for the program and the simulated Logic.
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

} // namespace vl::ax::attr
