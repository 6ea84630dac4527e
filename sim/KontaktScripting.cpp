/*
 * Runs Lua scripts against a small model of Kontakt. A run builds a fresh interpreter, binds C
 * functions that reach the model through a closure upvalue, executes the file and closes the
 * interpreter again. The loaded instrument lives in the model, so what a script loads or resets is
 * still in effect after the run. With a positive slowWrite, a Lua prelude swaps in file writes and
 * renames that finish through the clock, possibly after the script has ended.
 */
#include "KontaktScripting.h"

#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <memory>

namespace vl::sim {

namespace {

KontaktScripting& model(lua_State* L) {
    // Works just in functions pushed as closures with the model as their first upvalue, as bind
    // and the slow-write set-up in run do.
    return *static_cast<KontaktScripting*>(lua_touserdata(L, lua_upvalueindex(1)));
}

QString qstring(lua_State* L, int index) {
    std::size_t size = 0;
    // Raises a Lua error when the argument is neither a string nor a number. The explicit size
    // keeps text with embedded zero bytes whole.
    const char* text = luaL_checklstring(L, index, &size);
    return QString::fromUtf8(text, qsizetype(size));
}

void push(lua_State* L, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    lua_pushlstring(L, bytes.constData(), std::size_t(bytes.size()));
}

int instrumentIndices(lua_State* L) {
    // The one instrument has index 0, stored at Lua position 1, so a script gets {0}, or an empty
    // table when nothing is loaded.
    lua_newtable(L);
    if (model(L).instrument) {
        lua_pushinteger(L, 0);
        lua_rawseti(L, -2, 1);
    }
    return 1;
}

int instrumentName(lua_State* L) {
    const KontaktScripting& k = model(L);
    if (!k.instrument || luaL_checkinteger(L, 1) != 0) return luaL_error(L, "invalid instrument index");
    push(L, k.instrument->name);
    return 1;
}

int instrumentOptions(lua_State* L) {
    const KontaktScripting& k = model(L);
    if (!k.instrument || luaL_checkinteger(L, 1) != 0) return luaL_error(L, "invalid instrument index");
    lua_newtable(L);
    // Without a path the key stays unset, so the script reads nil rather than an empty string.
    if (!k.instrument->snapshotPath.isEmpty()) {
        push(L, k.instrument->snapshotPath);
        lua_setfield(L, -2, "factory_snapshot_path");
    }
    return 1;
}

int resetMulti(lua_State* L) {
    model(L).instrument.reset();
    return 0;
}

int loadInstrument(lua_State* L) {
    model(L).load(qstring(L, 1));
    return 0;
}

// Files of a folder before its subfolders, each in name order: the same walk every run.
void walk(const QString& folder, QStringList& out) {
    const QDir dir(folder);
    // Leaving out "." and ".." keeps the recursion from looping back into the same folder or its
    // parent.
    const QDir::Filters all = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : dir.entryList(QDir::Files | all, QDir::Name))
        out.append(dir.filePath(name));
    for (const QString& name : dir.entryList(QDir::Dirs | all, QDir::Name)) {
        // A folder is listed before its contents: a file f and a folder sub holding g come out as
        // f, sub, sub/g.
        out.append(dir.filePath(name));
        walk(dir.filePath(name), out);
    }
}

// Every entry below the folder, hidden ones included, as an index/path iteration.
int recursiveDirectory(lua_State* L) {
    QStringList paths;
    walk(qstring(L, 1), paths);
    // Calls Lua's own ipairs on the list and hands on its three results, so a script can use the
    // call directly in a for loop over index and path.
    lua_getglobal(L, "ipairs");
    lua_createtable(L, int(paths.size()), 0);
    lua_Integer i = 0;
    for (const QString& path : paths) {
        push(L, path);
        lua_rawseti(L, -2, ++i);
    }
    lua_call(L, 1, 3);
    return 3;
}

// The slow variant's file write: half now, the rest later.
int slowWriteFile(lua_State* L) {
    KontaktScripting& k = model(L);
    const QString path = qstring(L, 1);
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 2, &size);
    // Kept as raw bytes, so content that is not valid UTF-8 is written unchanged.
    const QByteArray content(text, qsizetype(size));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    // The half is rounded down: of 5 bytes, 2 are written now and 3 when the clock fires.
    file.write(content.left(content.size() / 2));
    file.close();
    ++k.pendingWrites;
    // The callback refers to the model itself to lower the counter, so the model has to outlive
    // its pending writes.
    Clock::current().schedule(k.slowWrite, [&k, path, rest = content.mid(content.size() / 2)] {
        QFile later(path);
        if (later.open(QIODevice::Append)) later.write(rest);
        --k.pendingWrites;
    });
    return 0;
}

int slowRename(lua_State* L) {
    const KontaktScripting& k = model(L);
    const QString from = qstring(L, 1);
    const QString to = qstring(L, 2);
    // The longer delay puts a rename behind the write it follows. With slowWrite at 2, a file
    // closed now is complete after 2 seconds and a rename requested right afterwards happens after
    // 3. It is not counted in pendingWrites.
    Clock::current().schedule(k.slowWrite * 1.5, [from, to] {
        // QFile::rename does not overwrite an existing file, so the target is removed first to get
        // the replacing behaviour.
        QFile::remove(to);
        QFile::rename(from, to);
    });
    // Reports success straight away, before the rename has been tried.
    lua_pushboolean(L, 1);
    return 1;
}

void bind(lua_State* L, KontaktScripting* k, const char* table, std::initializer_list<luaL_Reg> functions) {
    lua_newtable(L);
    for (const luaL_Reg& f : functions) {
        // The model pointer becomes upvalue 1 of the closure, which is where model() looks for it.
        lua_pushlightuserdata(L, k);
        lua_pushcclosure(L, f.func, 1);
        lua_setfield(L, -2, f.name);
    }
    lua_setglobal(L, table);
}

// Just the exact mode "w" is replaced; other modes still reach the real io.open. Written pieces
// are collected in a table and joined on close, so the file on disk is not touched before then.
// The returned handle offers write and close and nothing else.
constexpr char slowPrelude[] = R"LUA(
local realOpen = io.open
io.open = function(path, mode)
  if mode ~= "w" then return realOpen(path, mode) end
  local pieces = {}
  return {
    write = function(self, s) pieces[#pieces + 1] = s end,
    close = function(self) __slowWrite(path, table.concat(pieces)) end,
  }
end
os.rename = __slowRename
)LUA";

struct LuaClose {
    void operator()(lua_State* L) const { lua_close(L); }
};

} // namespace

void KontaktScripting::load(const QString& path) {
    const QFileInfo info(path);
    // A missing file or another suffix also drops the instrument loaded before.
    if (!info.isFile() || info.suffix().compare(QLatin1String("nki"), Qt::CaseInsensitive) != 0) {
        instrument.reset();
        return;
    }
    // Just the last suffix is cut: "Piano.v2.nki" gives the name "Piano.v2" and the snapshot
    // "Snapshots/Piano.v2.nksn" under the library. Whether that snapshot exists is not checked.
    const QString name = info.completeBaseName();
    instrument = Instrument{
        name, QDir(library).filePath(QStringLiteral("Snapshots/") + name + QStringLiteral(".nksn"))};
}

bool KontaktScripting::run(const QString& path, QString* error) {
    auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    if (!developerOptions) return fail(QStringLiteral("scripting is off in Kontakt's Developer Options"));
    // The owner closes the interpreter on each return path. Error messages are copied into a
    // QString before that, as Lua's text goes away with the state.
    const std::unique_ptr<lua_State, LuaClose> state(luaL_newstate());
    lua_State* L = state.get();
    for (const luaL_Reg& lib : {luaL_Reg{LUA_GNAME, luaopen_base}, luaL_Reg{LUA_STRLIBNAME, luaopen_string},
                                luaL_Reg{LUA_TABLIBNAME, luaopen_table}, luaL_Reg{LUA_IOLIBNAME, luaopen_io},
                                luaL_Reg{LUA_OSLIBNAME, luaopen_os}}) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    // Of `os`, only `rename`.
    lua_getglobal(L, "os");
    // The function is fetched from the full table, a new table is slid beneath it, and the
    // function is stored there. The new table then replaces the global, and the last pop removes
    // the full one. This has to precede the slow prelude, which overrides rename in the new table.
    lua_getfield(L, -1, "rename");
    lua_newtable(L);
    lua_insert(L, -2);
    lua_setfield(L, -2, "rename");
    lua_setglobal(L, "os");
    lua_pop(L, 1);
    bind(L, this, "Kontakt",
         {{"get_instrument_indices", instrumentIndices},
          {"get_instrument_name", instrumentName},
          {"get_instrument_options", instrumentOptions},
          {"reset_multi", resetMulti},
          {"load_instrument", loadInstrument}});
    bind(L, this, "Filesystem", {{"recursive_directory", recursiveDirectory}});
    if (slowWrite > 0) {
        // Both functions have to be globals before the prelude runs, since it reads __slowRename
        // at once.
        for (const luaL_Reg& f :
             {luaL_Reg{"__slowWrite", slowWriteFile}, luaL_Reg{"__slowRename", slowRename}}) {
            lua_pushlightuserdata(L, this);
            lua_pushcclosure(L, f.func, 1);
            lua_setglobal(L, f.name);
        }
        if (luaL_dostring(L, slowPrelude) != LUA_OK) return fail(QString::fromUtf8(lua_tostring(L, -1)));
    }
    const QByteArray file = QFile::encodeName(path);
    // A failed load skips the call. Loading and running both leave their message on top of the
    // stack, so one line reports either.
    if (luaL_loadfile(L, file.constData()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK)
        return fail(QString::fromUtf8(lua_tostring(L, -1)));
    return true;
}

} // namespace vl::sim
