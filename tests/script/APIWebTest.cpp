// The facade's form posts and downloads against the local HTTP server.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "core/WebTransfer.h"
#include "net/WebClientEx.h"
#include "platform/net/WebClient.h"
#include "support/Files.h"
#include "support/HttpServer.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

struct Call {
  Value client;
  Value record;
};

// The tests share the two call lists: the handlers append to them as frames run, and the tests
// clear the completions between requests. A request's outcome is read from the lists, and the
// returned client gives its settings and busy state.
class APIWebTest : public scripttest::ScriptFixture {
 protected:
  // The handler holds the list by reference, so entries show up in the fixture's member as calls
  // arrive and the list must outlive the request.
  API::WebEventHandler Keep(std::vector<Call>& calls) {
    return API::WebEventHandler([&calls](const Value& client, const Value& record) { calls.push_back({client, record}); });
  }
  // Each round waits on the web client with a 10 ms limit and then steps one frame, for at most
  // 2000 rounds. The condition is asked once more at the end, so a success in the last round still
  // counts.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      platform::WebClient::Current().Wait(std::chrono::milliseconds(10));
      frames.step();
    }
    return done();
  }
  // The record must hold a dictionary, because the pointer is dereferenced unchecked.
  static const platform::ValueDict& Record(const Call& call) { return *call.record.AsDict(); }

  support::HttpServer server;
  std::vector<Call> progress;
  std::vector<Call> complete;
};

TEST_F(APIWebTest, SendRequestPostsAFormThroughAWebClientWithATimeOut) {
  auto client = API::SendRequest(server.url("/echo"), "a=1&b=%C3%A9", Keep(progress), Keep(complete));
  ASSERT_TRUE(client);
  EXPECT_EQ(client->Timeout(), 3000);
  EXPECT_EQ(client->contentType(), "application/x-www-form-urlencoded");
  EXPECT_EQ(client->encoding(), "utf-8");
  EXPECT_TRUE(client->IsBusy());
  ASSERT_TRUE(FramesUntil([&] { return !complete.empty(); }));
  // Three more frames give a second completion the chance to arrive, so the count of one below
  // means something.
  frames.steps(3);
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_EQ(complete[0].client.AsObject<WebClientEx>(), client);
  // The echo reply is the content type, a line break and the body; the percent escapes come back
  // exactly as passed in.
  EXPECT_EQ(Record(complete[0]).Get("Result").AsText(), "application/x-www-form-urlencoded\na=1&b=%C3%A9");
  EXPECT_TRUE(Record(complete[0]).Get("Error").IsNull());
  ASSERT_FALSE(progress.empty());
  // The body is 12 bytes: "a=1&" is 4, "b=" is 2 and the two escapes are 6.
  EXPECT_EQ(Record(progress.back()).Get("BytesSent").AsInt(), 12);
  EXPECT_FALSE(client->IsBusy());

  // An error status completes with the error and no reply.
  complete.clear();
  // The list was cleared first, or the wait would end at once on the earlier post's entry. The
  // empty progress handler shows that one may be left out.
  API::SendRequest(server.url("/nowhere"), "", API::WebEventHandler(), Keep(complete));
  ASSERT_TRUE(FramesUntil([&] { return !complete.empty(); }));
  EXPECT_TRUE(Record(complete[0]).Get("Result").IsNull());
  EXPECT_NE(Record(complete[0]).Get("Error").AsText().find("404"), std::string::npos);
}

TEST_F(APIWebTest, APostThatCannotStartIsLoggedOnlyInDebugModeAndCallsNothing) {
  // None of these is an absolute address, and the caller gets an exception instead of a log line.
  for (const char* url : {"not a url", "/echo", ""}) {
    EXPECT_THROW(API::SendRequest(url, "", Keep(progress), Keep(complete)), std::invalid_argument) << url;
  }
  // This address is well formed but its scheme cannot be posted to, so a client comes back and
  // nothing is thrown.
  API::SendRequest("ftp://127.0.0.1/x?sk=SECRET", "x=1", Keep(progress), Keep(complete));
  EXPECT_TRUE(log.lines().empty()) << "Log prints only in debug mode";
  API::usingDebug = true;
  auto client = API::SendRequest("ftp://127.0.0.1/x?sk=SECRET", "x=1", Keep(progress), Keep(complete));
  ASSERT_EQ(log.texts().size(), 1u);
  // A find limited to position 0 is a test for the prefix.
  EXPECT_EQ(log.texts()[0].rfind("Post err ", 0), 0u) << log.texts()[0];
  EXPECT_FALSE(log.Contains("SECRET"));
  EXPECT_FALSE(client->IsBusy());
  frames.steps(3);
  EXPECT_TRUE(complete.empty());
  EXPECT_TRUE(progress.empty());
}

TEST_F(APIWebTest, DownLoadWritesIntoTheDataFolderAndRefusesPathsOutsideIt) {
  server.AddFile("m.zip", std::string(50000, 'm'));
  // The folder is made first, so the test does not depend on the download creating it.
  fs::create_directories(data() / "update");
  auto client = API::DownLoad(server.url("/files/m.zip"), "update/m.zip", Keep(progress), Keep(complete));
  ASSERT_TRUE(client);
  EXPECT_TRUE(client->IsBusy());
  ASSERT_TRUE(FramesUntil([&] { return !complete.empty(); }));
  EXPECT_EQ(complete[0].client.AsObject<WebTransfer>(), client);
  EXPECT_TRUE(Record(complete[0]).Get("Error").IsNull()) << Record(complete[0]).Get("Error").ToString();
  // A download leaves the key out altogether, since its bytes go to the file.
  EXPECT_FALSE(Record(complete[0]).Has("Result"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(Record(progress.back()).Get("BytesReceived").AsInt(), 50000);
  EXPECT_EQ(support::ReadFile(data() / "update" / "m.zip"), std::string(50000, 'm'));

  API::usingDebug = true;
  complete.clear();
  // One path climbs out of the data folder and the other is absolute.
  for (const std::string& path : {std::string("../m.zip"), (scratch.path() / "m.zip").string()}) {
    // Clearing in each round makes the single line checked below belong to this path alone.
    log.Clear();
    auto refused = API::DownLoad(server.url("/files/m.zip?sk=SECRET"), path, Keep(progress), Keep(complete));
    EXPECT_FALSE(refused->IsBusy());
    ASSERT_EQ(log.texts().size(), 1u) << path;
    EXPECT_EQ(log.texts()[0].rfind("AsyncDownLoad err:", 0), 0u) << log.texts()[0];
    EXPECT_FALSE(log.Contains("SECRET"));
  }
  API::DownLoad("ftp://127.0.0.1/m.zip", "m.zip", Keep(progress), Keep(complete));
  EXPECT_TRUE(log.Contains("only http and https"));
  frames.steps(3);
  // The list was emptied before the refusals, so this covers both bad paths and the ftp address.
  EXPECT_TRUE(complete.empty());
  EXPECT_FALSE(fs::exists(scratch.path() / "m.zip"));

  // The blocking form is done when it returns.
  auto blocking = API::DownLoadBlocking(server.url("/files/m.zip"), "b.zip", API::WebEventHandler(), Keep(complete));
  // No frame is stepped after the call, so the handler must have run inside it.
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_TRUE(Record(complete[0]).Get("Error").IsNull());
  EXPECT_FALSE(blocking->IsBusy());
  EXPECT_EQ(support::ReadFile(data() / "b.zip"), std::string(50000, 'm'));
}

TEST_F(APIWebTest, AScriptPostsAFormAndDownloadsThroughWebClientExAndTheFacade) {
  server.AddFile("pack.bin", "packed bytes");
  StartEnv();
  API::env()->state().SetGlobal("URL", Value(server.url("")));
  Run(R"(
    done = {}
    local post = API.SendRequest(URL .. "/echo", "name=x", function(client, e) done.posting = e.BytesSent end,
                                 function(client, e) done.post = e.Result; done.postClient = client end)
    done.postTimeout = post.Timeout
    local client = WebClientEx(2000)
    done.timeout = client.Timeout
    client.progress = function(e) done.percent = e.ProgressPercentage end
    client.complete = function(e) done.down = e.Error == nil and not e.Cancelled end
    client:downFile(URL .. "/files/pack.bin", "pack.bin")
    done.busy = client.IsBusy
    API.DownLoad(URL .. "/files/pack.bin", "again.bin", nil, function(c, e) done.again = e.Error == nil end)
  )");
  // Reads a field of the script's global table by its dotted name; a field not yet written reads
  // as null.
  auto flag = [this](const char* name) { return API::env()->state().GetGlobal(std::string("done.") + name); };
  // The download flags are booleans, so a failed download also ends the wait and is caught by the
  // checks below. A failed post leaves its flag null and runs the wait out.
  ASSERT_TRUE(FramesUntil([&] { return !flag("post").IsNull() && !flag("down").IsNull() && !flag("again").IsNull(); }));
  EXPECT_EQ(flag("post").AsText(), "application/x-www-form-urlencoded\nname=x");
  // "name=x" is 6 bytes.
  EXPECT_EQ(flag("posting").AsInt(), 6);
  EXPECT_TRUE(flag("postClient").AsObject<WebClientEx>());
  EXPECT_EQ(flag("postTimeout").AsInt(), 3000);
  EXPECT_EQ(flag("timeout").AsInt(), 2000);
  // The script read this right after starting the download, before a frame could finish it.
  EXPECT_TRUE(flag("busy").AsBool());
  EXPECT_TRUE(flag("down").AsBool());
  EXPECT_EQ(flag("percent").AsInt(), 100);
  EXPECT_TRUE(flag("again").AsBool());
  EXPECT_EQ(support::ReadFile(data() / "pack.bin"), "packed bytes");
  EXPECT_EQ(support::ReadFile(data() / "again.bin"), "packed bytes");
}

}  // namespace
