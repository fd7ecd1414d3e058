// The agent line's halves against an in-process agent: several answer lines to one request,
// and a line taken without waiting.

#include "platform/AgentLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Waits by running the event loop, so that the in-process agent answers meanwhile.
bool pump(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class AgentLinkLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost));
        link_.open(server_.serverPort(), 1000);
        ASSERT_TRUE(pump([this] { return server_.hasPendingConnections(); }, 1000));
        agent_.reset(server_.nextPendingConnection());
    }
    void agentSays(const QByteArray& bytes)
    {
        agent_->write(bytes);
        agent_->flush();
    }

    QTcpServer server_;
    platform::AgentLink link_{pump};
    std::unique_ptr<QTcpSocket> agent_;
};

TEST_F(AgentLinkLines, OneRequestSeveralAnswers)
{
    link_.send(QJsonObject{{u"op"_s, u"go"_s}});
    ASSERT_TRUE(pump([this] { return agent_->canReadLine(); }, 1000));
    EXPECT_EQ(agent_->readLine(), QByteArray("{\"op\":\"go\"}\n"));
    agentSays("{\"n\":1}\n{\"n\":2}\n");
    EXPECT_EQ(link_.receive(1000).value(u"n"_s).toInt(), 1);
    EXPECT_EQ(link_.receive(1000).value(u"n"_s).toInt(), 2);
    EXPECT_THROW(link_.receive(100), platform::AgentError);  // nothing more: out of time
    EXPECT_FALSE(link_.isOpen());
}

TEST_F(AgentLinkLines, PollTakesAWholeLineOnly)
{
    EXPECT_FALSE(link_.poll().has_value());
    agentSays("{\"n\":");
    pump([] { return false; }, 50);
    EXPECT_FALSE(link_.poll().has_value());
    agentSays("3}\n");
    std::optional<QJsonObject> line;
    ASSERT_TRUE(pump([&] { return (line = link_.poll()).has_value(); }, 1000));
    EXPECT_EQ(line->value(u"n"_s).toInt(), 3);

    agentSays("not json\n");
    EXPECT_THROW(pump([&] { return link_.poll().has_value(); }, 1000), platform::AgentError);

    // A line that dropped is an error, not a wait for ever.
    platform::AgentLink second(pump);
    second.open(server_.serverPort(), 1000);
    ASSERT_TRUE(pump([this] { return server_.hasPendingConnections(); }, 1000));
    std::unique_ptr<QTcpSocket> other(server_.nextPendingConnection());
    other->abort();
    EXPECT_THROW(pump([&] { return second.poll().has_value(); }, 1000), platform::AgentError);
}

}  // namespace
