/*
 * Gives a library entry its identity and hash, and converts plug-in lists to and from JSON.
 * decode() builds the list element by element and drops the partial result at the first wrong one,
 * so a caller gets no half list. encode() assembles the text by hand in a fixed key order, leaving
 * the quoting of strings to ExactJson, and decode() reads that form back.
 */
#include "LibPlugin.h"

#include "core/ExactJson.h"

#include <QStringDecoder>

namespace vl {

QString LibPlugin::id() const {
    if (path.isEmpty()) return QStringLiteral("disque ▸ ") + name;
    return path.join(QStringLiteral(" ▸ "));
}

// Covers the same three fields as operator==, so equal entries hash alike; the titles of the path
// are mixed in their order.
size_t qHash(const LibPlugin& plugin, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, plugin.name);
    seed = combine(seed, plugin.category);
    seed = combine(seed, plugin.path.size());
    for (const QString& title : plugin.path)
        seed = combine(seed, title);
    return seed;
}

namespace PluginList {

namespace {
bool validUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result becomes a QString, so this otherwise unused text is
    // needed: before it, hasError() would have nothing to report.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Null both for an absent key and for a value of another type, so decode() rejects the two with
// one test.
const ExactJson::Value* typed(const ExactJson::Value& object, QStringView key, ExactJson::Value::Type type) {
    const ExactJson::Value* value = object.member(key);
    return value && value->type == type ? value : nullptr;
}
} // namespace

std::optional<QList<LibPlugin>> decode(QByteArrayView json) {
    using Type = ExactJson::Value::Type;
    if (!validUtf8(json)) return std::nullopt;
    const auto root = ExactJson::parse(json);
    if (!root || root->type != Type::Array) return std::nullopt;
    QList<LibPlugin> plugins;
    plugins.reserve(qsizetype(root->array.size()));
    for (const ExactJson::Value& element : root->array) {
        if (element.type != Type::Object) return std::nullopt;
        const auto* name = typed(element, u"name", Type::String);
        const auto* category = typed(element, u"category", Type::String);
        const auto* path = typed(element, u"path", Type::Array);
        if (!name || !category || !path) return std::nullopt;
        LibPlugin plugin{name->text, category->text, {}};
        plugin.path.reserve(qsizetype(path->array.size()));
        for (const ExactJson::Value& title : path->array) {
            if (title.type != Type::String) return std::nullopt;
            plugin.path.append(title.text);
        }
        plugins.append(std::move(plugin));
    }
    return plugins;
}

QByteArray encode(const QList<LibPlugin>& plugins) {
    QByteArray out;
    out.reserve(plugins.size() * 64 + 2);
    out.append('[');
    for (qsizetype i = 0; i < plugins.size(); ++i) {
        const LibPlugin& p = plugins[i];
        if (i) out.append(',');
        out.append("{\"name\":").append(ExactJson::stringLiteral(p.name));
        out.append(",\"category\":").append(ExactJson::stringLiteral(p.category));
        out.append(",\"path\":[");
        for (qsizetype t = 0; t < p.path.size(); ++t) {
            if (t) out.append(',');
            out.append(ExactJson::stringLiteral(p.path[t]));
        }
        out.append("]}");
    }
    out.append(']');
    return out;
}

} // namespace PluginList
} // namespace vl
