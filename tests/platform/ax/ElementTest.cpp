/*
 * Checks accessibility elements against a provider whose answers and delays come from a table. The
 * fixture registers the provider for one process id, and requests made on an element of that
 * process reach it through the registry. Each answer states how long it took, and the tests read
 * the environment's clock to see how much of that time a request was charged. This shows how
 * time-outs pass from the system-wide element to an application element and on to elements read
 * through it. The last test covers the value type alone.
 */
#include "TestEnv.h"

#include "ax/Attributes.h"
#include "ax/Provider.h"
#include "ax/Trust.h"

namespace vl::ax {
namespace {

// A provider whose answers the test sets: one attribute per node, with a delay.
class TableProvider final : public Provider {
public:
    struct Entry {
        Value value;
        Error error = Error::success;
        double seconds = 0;
    };
    QHash<QPair<NodeId, QString>, Entry> entries;
    int asked = 0;

    Reply attribute(NodeId node, const QString& name) override {
        ++asked;
        // A pair missing from the table answers as an attribute the element lacks, at no cost in
        // time.
        const Entry e = entries.value({node, name}, Entry{Value(), Error::attributeUnsupported});
        Reply r;
        r.error = e.error;
        r.value = e.value;
        // The delay is only reported, not slept; the caller charges it to the clock.
        r.seconds = e.seconds;
        return r;
    }
    // The tests need only attribute reads and hit tests, so the other requests just fail. No
    // batched read is overridden, which leaves that to the base class and its single reads.
    Reply attributeNames(NodeId) override { return Reply::fail(Error::notImplemented); }
    Reply isSettable(NodeId, const QString&) override { return Reply::fail(Error::notImplemented); }
    Reply setAttribute(NodeId, const QString&, const Value&) override {
        return Reply::fail(Error::notImplemented);
    }
    Reply actionNames(NodeId) override { return Reply::fail(Error::notImplemented); }
    Reply performAction(NodeId, const QString&) override { return Reply::fail(Error::notImplemented); }
    Reply elementAt(QPointF point) override {
        if (!QRectF(0, 0, 100, 100).contains(point)) return Reply::fail(Error::noValue);
        Reply r;
        r.value = Element::make(pid, 7);
        return r;
    }
    // Has to be set before a hit test, because elementAt builds its element from it.
    Pid pid = 0;
};

class ElementTest : public test::EnvTest {
protected:
    void SetUp() override {
        provider->pid = pid;
        registerProvider(pid, provider);
        // The application's child 7 answers after 0.2 s; the application lists it.
        provider->entries[{applicationNode, ax::attr::kChildren}] = {QList<Element>{Element::make(pid, 7)}};
        provider->entries[{7, ax::attr::kTitle}] = {Value(QStringLiteral("slow")), Error::success, 0.2};
    }
    // The registration is made through a free function and is not tied to the fixture's lifetime,
    // so it is undone here by hand.
    void TearDown() override { unregisterProvider(pid, provider.get()); }

    const Pid pid = 31337;
    std::shared_ptr<TableProvider> provider = std::make_shared<TableProvider>();
};

TEST_F(ElementTest, MessagingTimeOutBoundsRequestsThroughTheApplicationElement) {
    const Element app = Element::application(pid);
    EXPECT_FLOAT_EQ(app.messagingTimeout(), 6.0f);
    EXPECT_EQ(app.setMessagingTimeout(0.1f), Error::success);

    Value children;
    ASSERT_EQ(app.copyAttributeValue(ax::attr::kChildren, children), Error::success);
    // Elements found in an answer stay linked to the application element that was asked, so the
    // child has its 0.1 s without being given one.
    const Element child = children.toElements()->first();
    EXPECT_FLOAT_EQ(child.messagingTimeout(), 0.1f);

    Value title;
    const double start = env.clock().now();
    EXPECT_EQ(child.copyAttributeValue(ax::attr::kTitle, title), Error::timeout);
    EXPECT_TRUE(title.isAbsent());
    // The title needs 0.2 s, but the caller waits only for the limit of 0.1 s, and gets no value.
    EXPECT_NEAR(env.clock().now() - start, 0.1, 1e-6);

    // A later change on the application element reaches the child read earlier.
    app.setMessagingTimeout(0.5f);
    EXPECT_EQ(child.copyAttributeValue(ax::attr::kTitle, title), Error::success);
    EXPECT_EQ(title.toString(), QStringLiteral("slow"));
    // 0.1 s from the request that timed out plus the full 0.2 s of this one.
    EXPECT_NEAR(env.clock().now() - start, 0.3, 1e-6);

    // Another application element of the same process keeps its own time-out.
    EXPECT_FLOAT_EQ(Element::application(pid).messagingTimeout(), 6.0f);
    // An element made without going through an application element uses the default.
    EXPECT_FLOAT_EQ(Element::make(pid, 7).messagingTimeout(), 6.0f);
    // Only application and system-wide elements accept a time-out; a child refuses even a valid
    // one. Negative values are refused everywhere they are tried here.
    EXPECT_EQ(child.setMessagingTimeout(1.0f), Error::illegalArgument);
    EXPECT_EQ(app.setMessagingTimeout(-1.0f), Error::illegalArgument);
}

TEST_F(ElementTest, SystemWideTimeOutIsTheDefault) {
    const Element systemWide = Element::systemWide();
    ASSERT_EQ(systemWide.setMessagingTimeout(0.05f), Error::success);
    const Element app = Element::application(pid);
    EXPECT_FLOAT_EQ(app.messagingTimeout(), 0.05f);
    app.setMessagingTimeout(2.0f);
    EXPECT_FLOAT_EQ(app.messagingTimeout(), 2.0f);
    // Zero removes the element's own setting rather than asking for no wait. The default is looked
    // up when needed, so the same element gives 0.05 now and 6 once the system-wide setting is
    // cleared.
    app.setMessagingTimeout(0); // back to the default
    EXPECT_FLOAT_EQ(app.messagingTimeout(), 0.05f);
    systemWide.setMessagingTimeout(0);
    EXPECT_FLOAT_EQ(app.messagingTimeout(), 6.0f);
}

TEST_F(ElementTest, ErrorsWithoutAProviderOrAccess) {
    Value v;
    // No provider is registered for process 4, which differs from the next case, an element that
    // refers to nothing.
    EXPECT_EQ(Element::application(4).copyAttributeValue(ax::attr::kRole, v), Error::invalidElement);
    EXPECT_EQ(Element().copyAttributeValue(ax::attr::kRole, v), Error::illegalArgument);
    EXPECT_EQ(Element::application(pid).copyAttributeValue(QStringLiteral("AXNothing"), v),
              Error::attributeUnsupported);

    // Both counters are compared with their values at this point, so earlier requests do not
    // matter.
    const int prompts = trustPrompts();
    const int asked = provider->asked;
    setProcessTrusted(false);
    EXPECT_FALSE(isProcessTrusted());
    EXPECT_EQ(trustPrompts(), prompts);
    // Asking with true prompts only while the process is not trusted: the count goes up here and
    // stays the same after access is granted below.
    EXPECT_FALSE(isProcessTrusted(true));
    EXPECT_EQ(trustPrompts(), prompts + 1);
    EXPECT_EQ(Element::application(pid).copyAttributeValue(ax::attr::kChildren, v), Error::apiDisabled);
    EXPECT_EQ(provider->asked, asked); // refused before reaching the application
    setProcessTrusted(true);
    EXPECT_TRUE(isProcessTrusted(true));
    EXPECT_EQ(trustPrompts(), prompts + 1);
}

TEST_F(ElementTest, ElementAtPosition) {
    Element hit;
    // The system-wide element has no provider of its own, so the hit has to be resolved through
    // the registered application.
    EXPECT_EQ(Element::systemWide().elementAtPosition({50, 50}, hit), Error::success);
    EXPECT_EQ(hit, Element::make(pid, 7));
    // x = 150 lies outside the provider's 100 by 100 area. The element left in hit by the first
    // call must be cleared on failure.
    EXPECT_EQ(Element::application(pid).elementAtPosition({150, 50}, hit), Error::noValue);
    EXPECT_FALSE(hit);
}

// A provider without its own batched read answers one read per attribute: the values in order,
// an attribute the element lacks absent, the times added under the time-out, and a failure of
// the element failing the whole request.
TEST_F(ElementTest, BatchedReadThroughSingleReads) {
    provider->entries[{7, ax::attr::kRole}] = {Value(QStringLiteral("AXButton")), Error::success, 0.1};
    const Element app = Element::application(pid);
    Value children;
    ASSERT_EQ(app.copyAttributeValue(ax::attr::kChildren, children), Error::success);
    const Element child = children.toElements()->first();
    const QStringList names{ax::attr::kRole, ax::attr::kDescription, ax::attr::kTitle};

    QList<Value> values;
    const int asked = provider->asked;
    double start = env.clock().now();
    ASSERT_EQ(child.copyMultipleAttributeValues(names, values), Error::success);
    // One read per name, including the missing description, which costs no time: 0.1 + 0 + 0.2
    // gives the 0.3 s below.
    EXPECT_EQ(provider->asked, asked + 3);
    EXPECT_NEAR(env.clock().now() - start, 0.3, 1e-6);
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].toString(), QStringLiteral("AXButton"));
    EXPECT_TRUE(values[1].isAbsent());
    EXPECT_EQ(values[2].toString(), QStringLiteral("slow"));

    app.setMessagingTimeout(0.25f);
    start = env.clock().now();
    // The limit covers the whole batch: role and title take less than 0.25 s each, but together
    // they need 0.3 s. The role had answered in time, yet it is not handed out; the list keeps its
    // three places with the value absent.
    EXPECT_EQ(child.copyMultipleAttributeValues(names, values), Error::timeout);
    EXPECT_NEAR(env.clock().now() - start, 0.25, 1e-6);
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0].isAbsent());

    // Unlike an unsupported attribute, an invalid element ends the request with its own error. The
    // element below is made directly, so it has the default time-out and not the 0.25 s set above.
    provider->entries[{7, ax::attr::kDescription}] = {Value(), Error::invalidElement};
    EXPECT_EQ(Element::make(pid, 7).copyMultipleAttributeValues(names, values), Error::invalidElement);
    EXPECT_TRUE(values[0].isAbsent());
    EXPECT_EQ(Element::systemWide().copyMultipleAttributeValues(names, values), Error::attributeUnsupported);
}

TEST(AXValue, TypedAccessors) {
    const Value number(3.9);
    // Conversion to int drops the fraction rather than rounding.
    EXPECT_EQ(number.toInt(), 3);
    EXPECT_EQ(number.toString(), std::nullopt);
    EXPECT_EQ(number.toBool(), std::nullopt);
    const Value flag(false);
    // An optional that holds false, which is not the same as the empty one a wrong type gives.
    EXPECT_EQ(flag.toBool(), false);
    EXPECT_EQ(flag.toNumber(), std::nullopt);
    // A string literal has to become text and not a bool, to which a pointer would convert
    // implicitly.
    const Value text("abc");
    EXPECT_TRUE(text.isString());
    EXPECT_FALSE(text.toElement());
    EXPECT_EQ(text.toElements(), std::nullopt);
    EXPECT_EQ(Value(Range{2, 3}).toRange(), (Range{2, 3}));
    EXPECT_EQ(Value(QRectF(1, 2, 3, 4)).toFrame(), QRectF(1, 2, 3, 4));
    EXPECT_TRUE(Value().isAbsent());
}

} // namespace
} // namespace vl::ax
