/*
 * Keeps a process-wide table from process id to provider, and supplies the default batched
 * attribute read built on single reads. One mutex guards the table in every registry function. The
 * lookups return a shared pointer or a copy of the ids, so callers make their requests with the
 * lock released.
 */
#include "Provider.h"

#include <mutex>
#include <vector>

namespace vl::ax {

Reply Provider::attributes(NodeId node, const QStringList& names) {
    Reply batch;
    batch.values.reserve(names.size());
    for (const QString& name : names) {
        Reply one = attribute(node, name);
        batch.seconds += one.seconds;
        // An answer about the element or the application ends the request; one about the
        // attribute leaves its value absent.
        if (one.error == Error::invalidElement || one.error == Error::cannotComplete ||
            one.error == Error::apiDisabled || one.error == Error::timeout)
            return Reply::fail(one.error, batch.seconds);
        // A failed name still appends an absent value, so `values[i]` stays paired with
        // `names[i]`: if the second of three names is unsupported, the third answer is still at
        // index 2.
        batch.values.append(one.error == Error::success ? std::move(one.value) : Value());
    }
    return batch;
}

namespace {
std::mutex g_lock;
std::vector<std::pair<Pid, std::shared_ptr<Provider>>>& providers() {
    static std::vector<std::pair<Pid, std::shared_ptr<Provider>>> list;
    return list;
}
} // namespace

void registerProvider(Pid pid, std::shared_ptr<Provider> provider) {
    std::lock_guard guard(g_lock);
    auto& list = providers();
    // Erasing first keeps at most one entry per process and moves a process that registers again
    // to the end; a null provider only removes.
    std::erase_if(list, [&](const auto& entry) { return entry.first == pid; });
    if (provider) list.emplace_back(pid, std::move(provider));
}

void unregisterProvider(Pid pid, const Provider* provider) {
    std::lock_guard guard(g_lock);
    std::erase_if(providers(),
                  [&](const auto& entry) { return entry.first == pid && entry.second.get() == provider; });
}

std::shared_ptr<Provider> providerFor(Pid pid) {
    std::lock_guard guard(g_lock);
    for (const auto& [p, provider] : providers())
        if (p == pid) return provider;
    return nullptr;
}

QList<Pid> registeredProcesses() {
    std::lock_guard guard(g_lock);
    QList<Pid> pids;
    for (const auto& entry : providers())
        pids.append(entry.first);
    return pids;
}

} // namespace vl::ax
