/*
 * Makes component entries whose factory answers an instantiation as scripted: with a unit, with an
 * error or not at all, at once or after a delay on the clock. The unit it hands out only reports
 * its name, maker and latency, and does no audio work.
 */
#include "EffectComponents.h"

#include "audio/AudioError.h"
#include "core/Clock.h"

#include <memory>

namespace vl::sim {

namespace {

class SimulatedEffect final : public AudioUnit {
public:
    SimulatedEffect(const ComponentDescription& description, QString name, double latency)
        : AudioUnit(description), m_name(std::move(name)), m_latency(latency) {}

    QString audioUnitName() const override { return m_name; }
    QString manufacturerName() const override { return QStringLiteral("Simu"); }
    double latency() const override { return m_latency; }

protected:
    void process(std::int64_t, int, float* const*, int) override {}

private:
    QString m_name;
    double m_latency;
};

} // namespace

AudioComponentInfo effectComponent(const QString& name, std::uint32_t subType, EffectAnswer answer,
                                   bool musicEffect) {
    AudioComponentInfo info;
    info.description = {musicEffect ? AudioUnitType::MusicEffect : AudioUnitType::Effect, subType,
                        fourCharCode("Simu"), 0, 0};
    info.name = name;
    info.manufacturerName = QStringLiteral("Simu");
    info.factory = [name, answer](const ComponentDescription& description, const InstantiationOptions&,
                                  auto done) {
        // `done` is dropped without a call, whatever the delay says.
        if (answer.kind == EffectAnswer::Kind::never) return;
        // Everything is captured by value, because a delayed answer runs after the factory's
        // arguments have gone.
        auto deliver = [name, answer, description, done] {
            if (answer.kind == EffectAnswer::Kind::fails) {
                done(nullptr,
                     audioError(AudioErrorCode::InstantiationFailed, QStringLiteral("Instantiation failed")));
                return;
            }
            done(std::make_unique<SimulatedEffect>(description, name, answer.latency), std::nullopt);
        };
        // With a zero or negative delay `done` runs before the factory returns, so the caller must
        // be ready for its answer inside the call.
        if (answer.delay <= 0)
            deliver();
        else
            Clock::current().schedule(answer.delay, deliver);
    };
    return info;
}

} // namespace vl::sim
