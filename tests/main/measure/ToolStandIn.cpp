// Stands in for the measuring tool: does what "<patch>/standin.json" says. Members: "chunks" (texts
// written one after the other, each flushed), "hex" (raw bytes, hex), "result" (an object written to
// "<output>/<resultName>.json"), "exit" (status), "hang" (runs until terminated). The arguments are
// written to "<output>/arguments.txt".
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() < 2) return 64;
    QFile script(arguments[0] + QStringLiteral("/standin.json"));
    if (!script.open(QIODevice::ReadOnly)) return 66;
    const QJsonObject plan = QJsonDocument::fromJson(script.readAll()).object();

    const QString output = arguments[1];
    QDir().mkpath(output);
    QFile args(output + QStringLiteral("/arguments.txt"));
    if (args.open(QIODevice::WriteOnly)) args.write(arguments.join(QLatin1Char('\n')).toUtf8());
    args.close();

    for (const QJsonValue& chunk : plan.value(QStringLiteral("chunks")).toArray()) {
        const QByteArray bytes = chunk.toString().toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        // Apart in time, so each arrives as a chunk of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const QByteArray raw = QByteArray::fromHex(plan.value(QStringLiteral("hex")).toString().toLatin1());
    if (!raw.isEmpty()) {
        std::fwrite(raw.constData(), 1, size_t(raw.size()), stdout);
        std::fflush(stdout);
    }
    if (plan.contains(QStringLiteral("result"))) {
        QFile result(output + QLatin1Char('/') +
                     plan.value(QStringLiteral("resultName")).toString(QStringLiteral("r")) +
                     QStringLiteral(".json"));
        if (result.open(QIODevice::WriteOnly))
            result.write(QJsonDocument(plan.value(QStringLiteral("result")).toObject()).toJson());
    }
    if (plan.value(QStringLiteral("hang")).toBool())
        while (true)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return plan.value(QStringLiteral("exit")).toInt(0);
}
