// The FC tag service: global flag and table of an adapter, and the files that tables come from and go to.
#include "tests/module/HostNames.h"
#include "tests/module/LibCurl.h"
#include "tests/module/ServiceHost.h"
#include "tests/support/FileServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace module_test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace
{

namespace fs = std::filesystem;

/// The last line of the head of a method, where no refresh is due: these have no entry of their own.
const std::string headEnd = "[TVR_DBG] PERF: ---No timeout BuildCimpleInfo END---";

const std::string table =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><CruxConfig><theSystem><CruxVersion>1</CruxVersion>"
    "<CreationDate>now</CreationDate><HostName>h</HostName><Adapter>a<Configuration><numberOfEntries>1</"
    "numberOfEntries>"
    "<Row><src_wwpn>1000027A51160210</src_wwpn><tgt_wwpn>50063D200110000B</tgt_wwpn><tag>9</tag></Row>"
    "</Configuration></Adapter></theSystem></CruxConfig>";

/// A host and its tag service. The end of a test sees that every adapter was closed.
class TagService : public testing::Test
{
protected:
    explicit TagService(const char* scenario = "default", Libraries libraries = {})
        : host("TVRHBA_FCTagService", scenario, libraries)
    {
        host.write("/tmp/in.xml", table);
    }
    ~TagService() override
    {
        EXPECT_EQ(host.calls("CPQFC_CloseAdapter"), opened) << "what was opened is closed, and nothing else";
        host.unload();
    }

    std::string inFolder(const std::string& name) const { return (host.root() / "tmp" / name).string(); }

    /// These give the return value; `lines` are then what the method logged.
    std::uint64_t call(const std::string& method, const std::vector<broker::Property>& in)
    {
        answer = host.callOnPort(method, headEnd, in);
        lines = answer.lines;
        return answer.value;
    }
    std::uint64_t setFlag(std::uint32_t state)
    {
        return call("SetGlobalFlag", {{"State", broker::Value::uint32(state)}});
    }
    /// The flag, or the return value and 100.
    std::uint64_t flag()
    {
        const std::uint64_t value = call("GetGlobalFlag", {});
        return value != 0 ? 100 + value : answer.at("State").asUnsigned();
    }
    std::uint64_t setTable(const std::string& uri)
    {
        return call("SetConfigTable", {{"URI", broker::Value::string(uri)}});
    }
    std::uint64_t getTable(const std::string& uri)
    {
        return call("GetConfigTable", {{"URI", broker::Value::string(uri)}});
    }
    /// How often the library was asked for something.
    std::uint64_t libraryCalls() const
    {
        std::uint64_t all = 0;
        for (const char* function : {"GetNumberOfAdapters", "OpenAdapter", "QoSGetConfig", "QoSSetConfig",
                                     "QoSGetGlobalFlag", "QoSSetGlobalFlag", "CloseAdapter"})
            all += host.calls(std::string("CPQFC_") + function);
        return all;
    }

    ServiceHost host;
    Answer answer;
    std::vector<std::string> lines;
    std::uint64_t opened = 0; ///< adapters
};

const std::string gotName = "[TVR_DBG] TVRHBA_FCTagService_Provider::Successfully got AdapterName,Tavrin-TV1602-1";
const std::string cannotOpen = "[TVR_DBG] Failed to Open Adapter, Skipping ...";
const std::string fileFails = "[TVR_DBG] TVRHBA_FCTagService_Provider::file.fail()";
const std::string exception = "[TVR_DBG] unknown exectiion is caught";
const std::string setTableSucceeds = "[TVR_DBG] TVRHBA_FCTagService_Provider::CPQFC_QoSSetConfig is success";

std::string fileName(const std::string& file)
{
    return "[TVR_DBG] TVRHBA_FCTagService_Provider::filename is : " + file;
}

// --- the head of all methods

TEST_F(TagService, RefusesWhatItIsNotCalledFor)
{
    const auto expect = [&](const Answer& given, std::uint64_t value, const std::string& line)
    {
        EXPECT_EQ(given.value, value);
        EXPECT_THAT(given.lines, ElementsAre(line));
    };
    const broker::Path service = host.service, port = host.port;
    const std::vector<broker::Property> uri = {{"URI", broker::Value::string(inFolder("in.xml"))}};
    const std::vector<broker::Property> state = {{"State", broker::Value::uint32(0)}};
    for (const auto& [method, in] : {std::pair("SetConfigTable", uri), std::pair("GetConfigTable", uri),
                                     std::pair("SetGlobalFlag", state), std::pair("GetGlobalFlag", state)})
    {
        SCOPED_TRACE(method);
        expect(host.call(method, headEnd, in), 0x1001, "[TVR_ERR] Target has a null pointer");
        host.port.setKey("DeviceID", broker::Value::string("1000027A5116021\xC3\xA4"));
        expect(host.callOnPort(method, headEnd, in), 0x80C8,
               "[TVR_ERR] TVRHBA_FCTagService_Provider::Wrong DeviceID passed");
        host.port = port;
        host.service.setKey("Name", broker::Value::string("another"));
        expect(host.callOnPort(method, headEnd, in), 0x812C, "[TVR_ERR] Invalid instance of FC Tagging Service");
        host.service = service;
    }
    EXPECT_EQ(call("SetGlobalFlag", {{"State", broker::Value::null(CMPI_uint32)}}), 0x80C8u);
    for (const auto& in : {std::vector<broker::Property>(), {{"URI", broker::Value::string("")}}})
    {
        expect(host.callOnPort("SetConfigTable", headEnd, in), 0x1001,
               "[TVR_DBG] TVRHBA_FCTagService_Provider::Null sized URI");
        expect(host.callOnPort("GetConfigTable", headEnd, in), 0x80C8, "[TVR_DBG] Null sized URI..returning");
    }
    EXPECT_EQ(libraryCalls(), 0u);
}

TEST_F(TagService, InheritedMethodsAreNotSupported)
{
    for (const char* method :
         {"RequestStateChange", "StartService", "StopService", "ChangeAffectedElementsAssignedSequence"})
        EXPECT_EQ(host.broker().invokeMethod(host.service, method).status, CMPI_RC_ERR_NOT_SUPPORTED) << method;
    EXPECT_EQ(libraryCalls(), 0u);
}

TEST_F(TagService, AdaptersThatDoNotOpenEndEachMethod)
{
    const auto inTurn = [&](const std::string& line)
    {
        for (const std::uint64_t value : {setFlag(1), flag() - 100, setTable(inFolder("in.xml")), getTable("out.xml")})
            EXPECT_EQ(value, 0x8000u);
        EXPECT_THAT(lines, ElementsAre(gotName, line));
    };
    host.addFault(R"({"function": "CPQFC_GetNumberOfAdapters", "status": 1, "to": 4})");
    inTurn("[TVR_DBG] TVRHBA_FCTagService_Provider::CPQFC_GetNumberOfAdapters()- No Adapters found");
    host.addFault(R"({"function": "CPQFC_OpenAdapter", "subject": "Tavrin-TV1602-1", "status": 1})");
    inTurn(cannotOpen);
    EXPECT_FALSE(fs::exists(inFolder("out.xml")));
}

// --- the flag

TEST_F(TagService, FlagIsTheAdapters)
{
    EXPECT_EQ(flag(), 1u);
    EXPECT_THAT(lines, ElementsAre(gotName));
    EXPECT_EQ(setFlag(0), 0u);
    EXPECT_THAT(lines, ElementsAre(gotName, "[TVR_DBG] TVRHBA_FCTagService_Provider::SetGlobalFlag Successful"));
    EXPECT_EQ(flag(), 0u);
    EXPECT_EQ(setFlag(2), 1u);
    EXPECT_THAT(lines, ElementsAre(gotName, "[TVR_DBG] TVRHBA_FCTagService_Provider::CPQFC_QoSSetGlobalFlag Failed "
                                            "with Error :2"));
    host.addFault(R"({"function": "CPQFC_QoSGetGlobalFlag", "status": 97})");
    EXPECT_EQ(flag(), 101u);
    EXPECT_THAT(lines, ElementsAre(gotName, "[TVR_DBG] TVRHBA_FCTagService_Provider::CPQFC_QoSGetGlobalFlag Failed "
                                            "with Error :97"));
    opened = 5;
}

// --- a table from a client

TEST_F(TagService, TableOfAFileTakesThePlaceOfTheAdapters)
{
    const std::string file = inFolder("in.xml");
    for (const std::string& uri : {file, "file://" + file, "file://localhost" + file})
    {
        EXPECT_EQ(setTable(uri), 0u);
        EXPECT_EQ(lines.back(), setTableSucceeds);
        EXPECT_THAT(lines, testing::IsSupersetOf({fileName(file), gotName}));
    }
    EXPECT_TRUE(fs::exists(file)) << "a file of this host stays";
    EXPECT_EQ(getTable("out.xml"), 0u);
    const std::string out = host.read("/tmp/out.xml");
    EXPECT_THAT(out, HasSubstr("<numberOfEntries>1</numberOfEntries>"));
    EXPECT_THAT(out, HasSubstr("<tag>9</tag>"));

    // What was written is what is read.
    EXPECT_EQ(setTable(inFolder("out.xml")), 0u);
    EXPECT_EQ(getTable("again.xml"), 0u);
    const auto fromHere = [](const std::string& text) { return text.substr(text.find("<HostName>")); };
    EXPECT_EQ(fromHere(host.read("/tmp/again.xml")), fromHere(out));

    host.addFault(R"({"function": "CPQFC_QoSSetConfig", "status": 148})");
    EXPECT_EQ(setTable(file), 1u);
    EXPECT_EQ(lines.back(), "[TVR_DBG] TVRHBA_FCTagService_Provider::CPQFC_QoSSetConfig failed with an error :148");
    opened = 7;
}

TEST_F(TagService, FilesThatAreNoTableChangeNothing)
{
    struct Row
    {
        const char* name;
        std::string text;
        std::string line;
    };
    const Row rows[] = {
        {"empty", "", "[TVR_DBG] cruxNode is not found or corrupted in the Crux config table"},
        {"row", std::string(table).erase(table.find("1000027A"), 1),
         "[TVR_DBG] SetConfigTable::unable to convert string to hbaname "},
        {"part", table.substr(0, 200), exception},
        {"large", table + std::string(16 * 1024 * 1024, ' '), exception},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        host.write(std::string("/tmp/") + row.name, row.text);
        EXPECT_EQ(setTable(inFolder(row.name)), 5u);
        EXPECT_EQ(lines.back(), row.line);
        opened++;
    }
    mkfifo(inFolder("pipe").c_str(), 0600);
    fs::create_symlink("in.xml", inFolder("link"));
    for (const char* name : {"pipe", "link", ""})
    {
        EXPECT_EQ(setTable(inFolder(name)), 5u) << name;
        EXPECT_THAT(lines, testing::Contains(fileName(inFolder(name))));
        EXPECT_EQ(lines.back(), exception) << name;
        opened++;
    }
    EXPECT_EQ(host.calls("CPQFC_QoSSetConfig"), 0u);
}

TEST_F(TagService, FilesThatAreNotThereOpenNoAdapter)
{
    const std::string notFound = "[TVR_DBG] ERROR:TVRHBA_FCTagService_Provider::Configuration file not found";
    for (const std::string& uri : {inFolder("none.xml"), "file://" + inFolder("none.xml"),
                                   std::string("http://user:secret@198.51.100.1:1/in.xml"), std::string("\xC3\xA4\n")})
    {
        EXPECT_EQ(setTable(uri), 0x100Bu) << uri;
        EXPECT_EQ(lines.back(), notFound) << uri;
    }
    EXPECT_EQ(setTable(std::string(100'000, 'a')), 5u);
    EXPECT_EQ(lines.back(), "[TVR_DBG] ERROR: TVRHBA_FCTagService_Provider:: Can't stat Configuration file ");
    EXPECT_THAT(host.read("/provider.log"), Not(HasSubstr("secret")));
    EXPECT_EQ(libraryCalls(), 0u);
}

// --- a table to a client

TEST_F(TagService, TableGoesToANewFile)
{
    EXPECT_EQ(getTable("out.xml"), 0u);
    EXPECT_THAT(lines, ElementsAre(gotName, "[TVR_DBG] PrintQoSEntry", "[TVR_DBG] Number Of Entries: 2",
                                   "[TVR_DBG] src_wwpn:1000027A51160210", "[TVR_DBG] tgt_wwpn:50063D200110000A",
                                   "[TVR_DBG] tag:5", "[TVR_DBG] src_wwpn:1000027A51160210",
                                   "[TVR_DBG] tgt_wwpn:50063D3002200001", "[TVR_DBG] tag:255",
                                   "[TVR_DBG] GetConfigTable: filename :" + inFolder("out.xml"),
                                   "[TVR_DBG] TVRHBA_FCTagService_Provider::WriteConfigTablesToFile"));
    struct stat status;
    ASSERT_EQ(stat(inFolder("out.xml").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777u, 0600u);
    const std::string text = host.read("/tmp/out.xml");
    EXPECT_THAT(text, HasSubstr("<HostName>tavrin-host</HostName>"));
    EXPECT_THAT(text, HasSubstr("<tgt_wwpn>50063D3002200001</tgt_wwpn>"));

    setHostNames({.shortName = {}});
    EXPECT_EQ(getTable("file://" + inFolder("unknown.xml")), 0u);
    EXPECT_EQ(lines.back(),
              "[TVR_DBG] TVRHBA_FCTagService_Provider::gethostname() failed err : 1 , using 'unknown' for "
              "hostname and IP address");
    EXPECT_THAT(host.read("/tmp/unknown.xml"), HasSubstr("<HostName>unknown</HostName>"));
    opened = 2;
}

TEST_F(TagService, NamesThatLeadOutOfTheFolderAreRefused)
{
    for (const std::string& uri :
         {std::string("../out.xml"), std::string(".."), std::string("/etc/out.xml"), std::string("a/b"),
          std::string("file:///etc/out.xml"), "file://" + inFolder("../out.xml"), "FILE://" + inFolder("out.xml"),
          std::string("http://user:secret@host"), std::string("http://user:se/cret@host"), std::string("http://host/"),
          std::string("http://host/a/.."), std::string("dict://host/out.xml"), std::string("out\n.xml")})
    {
        EXPECT_EQ(getTable(uri), 0x80C8u) << uri;
        EXPECT_THAT(lines, ElementsAre(fileFails)) << uri;
    }
    EXPECT_EQ(libraryCalls(), 0u);
    EXPECT_FALSE(fs::exists(host.root() / "out.xml"));
}

TEST_F(TagService, FilesThatAreThereStayAsTheyAre)
{
    host.write("/tmp/theirs.xml", "theirs");
    fs::create_symlink("elsewhere", inFolder("link"));
    fs::create_directory(inFolder("folder"));
    mkfifo(inFolder("pipe").c_str(), 0600);
    const std::size_t entries = std::distance(fs::directory_iterator(inFolder("")), {});
    for (const std::string& name : {std::string("theirs.xml"), std::string("link"), std::string("folder"),
                                    std::string("pipe"), std::string(300, 'a')})
    {
        EXPECT_EQ(getTable(name), 4u) << name;
        EXPECT_EQ(lines.back(), fileFails) << name;
        opened++;
    }
    EXPECT_EQ(host.read("/tmp/theirs.xml"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(inFolder("")), {}), static_cast<std::ptrdiff_t>(entries));
}

TEST_F(TagService, TableThatTheLibraryLiesAboutIsBounded)
{
    const auto fails = [&](const char* fault, std::uint64_t value)
    {
        host.addFault(fault);
        EXPECT_EQ(getTable("out.xml"), value) << fault;
        opened++;
    };
    fails(R"({"function": "CPQFC_QoSGetConfig", "to": 1, "status": 1})", 0x7FFF);
    EXPECT_EQ(lines.back(), "[TVR_DBG] TVRHBA_FCTagService_Provider::CPQFC_QoSGetConfig failed with an error :1");
    fails(R"({"function": "CPQFC_QoSGetConfig", "from": 2, "to": 2, "status": 7})", 0x7FFF);
    EXPECT_FALSE(fs::exists(inFolder("out.xml")));

    host.addFault(R"({"function": "CPQFC_QoSGetConfig", "from": 2, "to": 2, "hostile": "hugeCount"})");
    EXPECT_EQ(getTable("two.xml"), 0u);
    EXPECT_THAT(host.read("/tmp/two.xml"), HasSubstr("<numberOfEntries>2</numberOfEntries>"));
    host.addFault(R"({"function": "CPQFC_QoSGetConfig", "from": 1, "to": 1, "hostile": "hugeCount"})");
    EXPECT_EQ(getTable("most.xml"), 0u);
    EXPECT_THAT(host.read("/tmp/most.xml"), HasSubstr("<numberOfEntries>2</numberOfEntries>"));
    opened += 2;
}

// --- from and to another host

TEST_F(TagService, TableIsFetchedAndSentAndLeavesNoFile)
{
    const fs::path before = fs::current_path();
    fs::create_directory(host.root() / "work");
    fs::current_path(host.root() / "work");
    EXPECT_EQ(getTable("http://joe:se%20cret@198.51.100.1:1/a/out.xml?x=/y"), 4u) << "there is no libcurl";
    EXPECT_THAT(lines, testing::Contains("[TVR_DBG] GetConfigTable: filename :" + inFolder("out.xml")));
    EXPECT_FALSE(fs::exists(inFolder("out.xml")));

    setRealLibCurl("libcurl.so");
    test_support::FileServer server;
    const char* const login = "joe:se%20cret@";
    const std::string removed =
        "[TVR_DBG] TVRHBA_FCTagService_Provider::: FC TAG Config file in.xml removed successfully";

    server.put("/in.xml", table);
    EXPECT_EQ(setTable(server.uri("/in.xml", login)), 0u);
    EXPECT_THAT(lines, testing::IsSupersetOf({fileName("in.xml"), gotName, setTableSucceeds}));
    EXPECT_EQ(lines.back(), removed);
    server.put("/in.xml", "<CruxConfig");
    EXPECT_EQ(setTable(server.uri("/in.xml", login)), 5u);
    EXPECT_EQ(lines.back(), removed);
    host.addFault(R"({"function": "CPQFC_OpenAdapter", "to": 1, "status": 1})");
    EXPECT_EQ(setTable(server.uri("/in.xml", login)), 0x8000u);
    EXPECT_EQ(lines.back(), removed);
    EXPECT_EQ(setTable(server.uri("/none.xml", login)), 0x100Bu);
    EXPECT_TRUE(fs::is_empty("."));

    EXPECT_EQ(getTable(server.uri("/out.xml", login)), 0u);
    EXPECT_THAT(server.received("/out.xml"), HasSubstr("<tag>9</tag>"));
    EXPECT_FALSE(fs::exists(inFolder("out.xml")));
    EXPECT_THAT(host.read("/provider.log"), Not(testing::ContainsRegex("se(%20| )cret")));
    fs::current_path(before);
    opened = 4;
}

// --- other hosts

class TagsOfAnAdapterOfTwoPorts : public TagService
{
protected:
    TagsOfAnAdapterOfTwoPorts() : TagService("multiport") {}
};

TEST_F(TagsOfAnAdapterOfTwoPorts, AreShared)
{
    EXPECT_EQ(getTable("none.xml"), 0u);
    const std::string none = host.read("/tmp/none.xml");
    EXPECT_THAT(none, HasSubstr("<numberOfEntries>0</numberOfEntries>"));
    EXPECT_THAT(none, Not(HasSubstr("<Row>")));
    EXPECT_EQ(setTable(inFolder("in.xml")), 0u);
    EXPECT_EQ(setFlag(1), 0u);

    host.port.setKey("DeviceID", broker::Value::string("1000027A51320D01"));
    EXPECT_EQ(flag(), 1u);
    EXPECT_EQ(getTable("one.xml"), 0u);
    EXPECT_THAT(host.read("/tmp/one.xml"), HasSubstr("<numberOfEntries>1</numberOfEntries>"));

    // A table without rows empties the adapter's.
    EXPECT_EQ(setTable(inFolder("none.xml")), 0u);
    EXPECT_EQ(getTable("empty.xml"), 0u);
    EXPECT_THAT(host.read("/tmp/empty.xml"), HasSubstr("<numberOfEntries>0</numberOfEntries>"));
    opened = 7;
}

class TagsWithoutTheirLibrary : public TagService
{
protected:
    TagsWithoutTheirLibrary()
        : TagService(R"({"library": {"tagging": false}, "adapters": [{"name": "Tavrin-TV1602-1", "model": "TV1602",
                         "serialNumber": "S1", "ports": [{"wwpn": "10:00:02:7A:51:16:02:10"}]}]})")
    {}
};

TEST_F(TagsWithoutTheirLibrary, AreNotThere)
{
    for (const std::uint64_t value : {setFlag(1), flag() - 100, setTable(inFolder("in.xml")), getTable("out.xml")})
        EXPECT_EQ(value, 0x8000u);
    EXPECT_THAT(lines, ElementsAre(gotName, cannotOpen));
}

class TagsBesideTheFallbackLibrary : public TagService
{
protected:
    TagsBesideTheFallbackLibrary() : TagService("default", {true, false, true}) {}
};

TEST_F(TagsBesideTheFallbackLibrary, AreReadAndTheAdapterIsClosed)
{
    EXPECT_EQ(flag(), 1u);
    opened = 1;
}

} // namespace
