/*
 * Lets handlers see key presses in this program's windows before the windows do, and swallow them.
 * The first `add` puts one `Filter` on the application object. For a key press that reaches a
 * window, the filter calls `translate`, which turns Qt's key into the platform's code and flags,
 * then `deliver`, which offers it to the handlers from newest to oldest. A handler that returns
 * true ends the walk and stops the event. Monitors and filter share one static `State`, used
 * without a lock, so the calls belong on one thread.
 */
#include "KeyMonitor.h"

#include "Input.h"
#include "KeyboardLayout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>

#include <map>

namespace vl::KeyMonitor {

namespace {

struct Monitor {
    Token token;
    Handler handler;
};

struct State {
    std::vector<Monitor> monitors;
    Token next = 1;
    // The application owns the filter; this pointer turns null when the filter is destroyed with
    // it, so a later `add` under a new application installs a fresh one.
    QPointer<QObject> filter;
};

State& state() {
    static State s;
    return s;
}

class Filter final : public QObject {
public:
    // Returning true keeps the event from its target, false lets it go on. `ShortcutOverride` only
    // claims the press; the handlers run on the `KeyPress` that follows.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press that a monitor would see must not trigger a window's shortcut first: while
        // monitors are installed, shortcuts give way and the press comes as a key press.
        if (event->type() == QEvent::ShortcutOverride && !state().monitors.empty() &&
            translate(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        // A key press reaches the window first, then its widgets: watching windows alone sees
        // each press once.
        if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
        // Modifier keys and unmapped keys translate to nothing and pass through untouched.
        const auto key = translate(*static_cast<QKeyEvent*>(event));
        return key && deliver(*key);
    }
};

// X11 key codes (the kernel's codes + 8) of a PC keyboard, to the platform's key codes.
const std::map<quint32, std::uint16_t>& physicalKeys() {
    // Keyed by position, so the result does not depend on the layout: code 9 gives 53,
    // `KeyCode::escape`. A code missing here is looked up by name in `namedKeys`.
    static const std::map<quint32, std::uint16_t> table = {
        {9, 53},    {10, 18},   {11, 19},   {12, 20},   {13, 21},   {14, 23},   {15, 22},   {16, 26},
        {17, 28},   {18, 25},   {19, 29},   {20, 27},   {21, 24},   {22, 51},   {23, 48},   {24, 12},
        {25, 13},   {26, 14},   {27, 15},   {28, 17},   {29, 16},   {30, 32},   {31, 34},   {32, 31},
        {33, 35},   {34, 33},   {35, 30},   {36, 36},   {38, 0},    {39, 1},    {40, 2},    {41, 3},
        {42, 5},    {43, 4},    {44, 38},   {45, 40},   {46, 37},   {47, 41},   {48, 39},   {49, 50},
        {51, 42},   {52, 6},    {53, 7},    {54, 8},    {55, 9},    {56, 11},   {57, 45},   {58, 46},
        {59, 43},   {60, 47},   {61, 44},   {65, 49},   {67, 122},  {68, 120},  {69, 99},   {70, 118},
        {71, 96},   {72, 97},   {73, 98},   {74, 100},  {75, 101},  {76, 109},  {94, 10},   {95, 103},
        {96, 111},  {104, 76},  {110, 115}, {111, 126}, {112, 116}, {113, 123}, {114, 124}, {115, 119},
        {116, 125}, {117, 121}, {119, 117},
    };
    return table;
}

// Named keys, for a platform that reports no physical key (the offscreen one): the positions of
// an ANSI keyboard.
const QHash<int, std::uint16_t>& namedKeys() {
    // Qt reports Shift+Tab as `Key_Backtab`, hence two entries for code 48. `Key_Enter` is the
    // keypad's key (76) and `Key_Return` the main one (36).
    static const QHash<int, std::uint16_t> table = {
        {Qt::Key_A, 0},          {Qt::Key_S, 1},          {Qt::Key_D, 2},
        {Qt::Key_F, 3},          {Qt::Key_H, 4},          {Qt::Key_G, 5},
        {Qt::Key_Z, 6},          {Qt::Key_X, 7},          {Qt::Key_C, 8},
        {Qt::Key_V, 9},          {Qt::Key_B, 11},         {Qt::Key_Q, 12},
        {Qt::Key_W, 13},         {Qt::Key_E, 14},         {Qt::Key_R, 15},
        {Qt::Key_Y, 16},         {Qt::Key_T, 17},         {Qt::Key_1, 18},
        {Qt::Key_2, 19},         {Qt::Key_3, 20},         {Qt::Key_4, 21},
        {Qt::Key_6, 22},         {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
        {Qt::Key_9, 25},         {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
        {Qt::Key_8, 28},         {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
        {Qt::Key_O, 31},         {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
        {Qt::Key_I, 34},         {Qt::Key_P, 35},         {Qt::Key_Return, 36},
        {Qt::Key_L, 37},         {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
        {Qt::Key_K, 40},         {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
        {Qt::Key_Comma, 43},     {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
        {Qt::Key_M, 46},         {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
        {Qt::Key_Backtab, 48},   {Qt::Key_Space, 49},     {Qt::Key_QuoteLeft, 50},
        {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},    {Qt::Key_Enter, 76},
        {Qt::Key_F1, 122},       {Qt::Key_F2, 120},       {Qt::Key_F3, 99},
        {Qt::Key_F4, 118},       {Qt::Key_F5, 96},        {Qt::Key_F6, 97},
        {Qt::Key_F7, 98},        {Qt::Key_F8, 100},       {Qt::Key_F9, 101},
        {Qt::Key_F10, 109},      {Qt::Key_F11, 103},      {Qt::Key_F12, 111},
        {Qt::Key_Home, 115},     {Qt::Key_PageUp, 116},   {Qt::Key_Delete, 117},
        {Qt::Key_End, 119},      {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},
        {Qt::Key_Right, 124},    {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
    };
    return table;
}

// Keys that `translate` refuses, so Shift or Control alone is no press for a monitor; their state
// arrives as flags on the next key.
bool modifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

Token add(Handler handler) {
    auto* app = QCoreApplication::instance();
    // Without an application object there is nothing to filter. 0 is no valid token, since `next`
    // starts at 1.
    if (!app || !handler) return 0;
    State& s = state();
    // One filter serves all monitors and stays after the last is removed; with the list empty it
    // lets presses through.
    if (!s.filter) {
        s.filter = new Filter;
        s.filter->setParent(app);
        app->installEventFilter(s.filter);
    }
    const Token token = s.next++;
    s.monitors.push_back({token, std::move(handler)});
    return token;
}

void remove(Token token) {
    auto& monitors = state().monitors;
    std::erase_if(monitors, [token](const Monitor& m) { return m.token == token; });
}

bool installed(Token token) {
    const auto& monitors = state().monitors;
    return token != 0 && std::any_of(monitors.begin(), monitors.end(),
                                     [token](const Monitor& m) { return m.token == token; });
}

int count() {
    return int(state().monitors.size());
}

bool deliver(const KeyDown& key) {
    // A handler may remove monitors (its own included): walk a copy.
    const auto monitors = state().monitors;
    for (auto it = monitors.rbegin(); it != monitors.rend(); ++it) {
        // Skips a monitor that a newer handler removed during this walk; one added meanwhile waits
        // for the next press.
        if (!installed(it->token)) continue;
        if (it->handler(key)) return true;
    }
    return false;
}

std::optional<KeyDown> translate(const QKeyEvent& event) {
    if (modifierKey(event.key())) return std::nullopt;
    KeyDown down;
    const auto& physical = physicalKeys();
    // The physical position wins over the name, because the name follows the layout. X11 code 38
    // with Shift gives key code 0 and flags 0x20000; as 0 is a real key code, failure is an empty
    // optional instead.
    if (const auto it = physical.find(event.nativeScanCode());
        event.nativeScanCode() != 0 && it != physical.end())
        down.keyCode = it->second;
    else if (const auto named = namedKeys().constFind(event.key()); named != namedKeys().constEnd())
        down.keyCode = *named;
    else
        return std::nullopt;
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ShiftModifier) down.flags |= EventFlags::shift;
    if (mods & Qt::ControlModifier) down.flags |= EventFlags::control;
    if (mods & Qt::AltModifier) down.flags |= EventFlags::option;
    if (mods & Qt::MetaModifier) down.flags |= EventFlags::command;
    QString characters;
    // Flags 0 asks for the unshifted character, so Shift does not change the text. Without a
    // layout, Qt's own text is lowered instead; a control character, as Ctrl with a letter can
    // give, is not printable and is left out.
    if (const KeyboardLayout* layout = KeyboardLayout::current())
        characters = layout->translate(down.keyCode, 0);
    else if (!event.text().isEmpty() && event.text().at(0).isPrint())
        characters = event.text().toLower();
    if (!characters.isEmpty()) down.charactersIgnoringModifiers = characters;
    return down;
}

} // namespace vl::KeyMonitor
