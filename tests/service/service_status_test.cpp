#include "service/service_status.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

Options startOptions() {
    Options o;
    SetDefaults(o, "/prog");
    return o;
}

TEST(StartMessage, RepeatedMessageStopsOnceTheCountReachesFour) {
    ServiceStatus status;
    Options o = startOptions();
    o.MsgCount = 0;
    std::vector<bool> shown;
    for (int start = 0; start < 6; ++start) shown.push_back(status.chooseStartMessage(o, 0.0).show);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST(StartMessage, LinkComesOutOfTheTextAndDefaultsToTheHomepage) {
    ServiceStatus status;
    Options o = startOptions();
    StartMessage m = status.chooseStartMessage(o, 0.0);
    EXPECT_EQ(m.text, "Welcome to Cantabox. Visit our homepage ");
    EXPECT_EQ(m.link, "http://127.0.0.1:8642/cantabox/");

    status.setStatusText("x msg[No link here|Other {http://127.0.0.1/o}] y");
    m = status.chooseStartMessage(o, 0.0);
    EXPECT_EQ(m.text, "No link here");
    EXPECT_EQ(m.link, "http://127.0.0.1:8642/cantabox/");
    m = status.chooseStartMessage(o, 0.99);
    EXPECT_EQ(m.text, "Other ");
    EXPECT_EQ(m.link, "http://127.0.0.1/o");
}

TEST(StartMessage, ANewMessageRestartsTheCount) {
    ServiceStatus status;
    Options o = startOptions();
    o.MsgCount = 9;
    status.setStatusText("msg[Fresh news]");
    StartMessage m = status.chooseStartMessage(o, 0.0);
    EXPECT_EQ(o.MsgCount, 0);
    EXPECT_EQ(o.StartMsg, "Fresh news");
    EXPECT_TRUE(m.show);
    // The same message again only counts up.
    status.chooseStartMessage(o, 0.0);
    EXPECT_EQ(o.MsgCount, 1);
}

TEST(StartMessage, AnUpdateNoticeIsAlwaysShown) {
    ServiceStatus status;
    Options o = startOptions();
    o.MsgCount = 10;
    status.setUpdateNotice("\r\nUpdate 143 available");
    StartMessage m = status.chooseStartMessage(o, 0.0);
    EXPECT_TRUE(m.show);
    EXPECT_TRUE(m.text.ends_with("\r\nUpdate 143 available"));
}

TEST(Desist, MatchesExactCaseOnly) {
    ServiceStatus status;
    EXPECT_FALSE(status.desist());
    status.setStatusText("fil[1] Desist");
    EXPECT_FALSE(status.desist());
    status.setStatusText("fil[1] desist");
    EXPECT_TRUE(status.desist());
}

}  // namespace
}  // namespace cb
