// The software installation service: firmware from a client's bytes and from URIs, and the small commands to a port.
#include "tests/module/Describe.h"
#include "tests/module/LibCurl.h"
#include "tests/module/RefreshLines.h"
#include "tests/module/ServiceHost.h"
#include "tests/module/Threads.h"
#include "tests/support/FileServer.h"

#include "simulator/FirmwareFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

using namespace module_test;
using broker::Value;
using test_support::FileServer;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

namespace
{

namespace fs = std::filesystem;

const std::string wwpn = "1000027A51320240"; // of a TV3202 with firmware 12.0.100.0
const std::string firmware = tvrsim::firmwareText("TV3202", "12.8.1.0", "program");

const std::string provider = "TVRHBA_SoftwareInstallationService_Provider::";
const std::string err = "[TVR_ERR] ";
const std::string dbg = "[TVR_DBG] ";

Value numbers(const std::vector<std::uint16_t>& all)
{
    Value::List list;
    for (const std::uint16_t number : all)
        list.push_back(Value::uint16(number));
    return Value::array(CMPI_uint16, list);
}

Value texts(const std::vector<std::string>& all)
{
    Value::List list;
    for (const std::string& text : all)
        list.push_back(Value::string(text));
    return Value::array(CMPI_string, list);
}

Value bytes(const std::string& all)
{
    Value::List list;
    for (const char byte : all)
        list.push_back(Value::uint8(static_cast<std::uint8_t>(byte)));
    return Value::array(CMPI_uint8, list);
}

/// The bytes with their number and that of the number's own four in front.
std::string withLength(const std::string& all)
{
    const std::size_t length = all.size() + 4;
    return std::string{static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
                       static_cast<char>(length)} +
           all;
}

/// A host whose module has a folder of its own as the current one, with the port of `wwpn` as the target.
class Installation : public ServiceHost
{
public:
    explicit Installation(const std::string& scenario = "default")
        : ServiceHost("TVRHBA_SoftwareInstallationService", scenario), _before(fs::current_path())
    {
        port = theOne(*this, "TVRHBA_FCPort", "DeviceID", wwpn).path;
        folder = root() / "work";
        fs::create_directory(folder);
        fs::current_path(folder);
    }
    ~Installation() { fs::current_path(_before); }

    /// A refresh that is due has been made.
    void settle()
    {
        instancesOf("TVRHBA_SoftwareInstallationService");
        EXPECT_TRUE(awaitRefresh(logged(created)));
    }

    Answer invoke(const std::string& method, const std::vector<broker::Property>& in)
    {
        settle();
        return ServiceHost::call(method, entryOf(method, in), in);
    }
    Answer fromBytes(const std::string& image, const std::vector<std::uint16_t>& installOptions,
                     const std::vector<std::string>& values)
    {
        return invoke("InstallFromByteStream", {{"Image", bytes(image)},
                                                {"Target", target()},
                                                {"InstallOptions", numbers(installOptions)},
                                                {"InstallOptionsValues", texts(values)}});
    }
    Answer fromUri(const std::string& uri, const std::vector<std::uint16_t>& installOptions = {})
    {
        return invoke("InstallFromURI",
                      {{"URI", Value::string(uri)}, {"Target", target()}, {"InstallOptions", numbers(installOptions)}});
    }
    Value target() const { return Value::reference(port); }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::ranges::sort(names);
        return names;
    }
    /// What the adapter reports of its firmware: that in the flash memory and that which runs.
    std::pair<std::string, std::string> versions()
    {
        settle();
        std::pair<std::string, std::string> found;
        for (const broker::Object& identity : instancesOf("TVRHBA_SoftwareIdentity"))
        {
            if (!module_test::text(identity, "InstanceID").ends_with(" TV3202:" + wwpn))
                continue;
            const std::string name = module_test::text(identity, "Name");
            if (name == "Firmware On Flash")
                found.first = module_test::text(identity, "VersionString");
            else if (name == "Operational Firmware")
                found.second = module_test::text(identity, "VersionString");
        }
        return found;
    }

    fs::path folder;

private:
    /// The first line of a method, which may show a number that is given.
    static std::string entryOf(const std::string& method, const std::vector<broker::Property>& in)
    {
        const auto number = [&](const char* name)
        {
            const broker::Property* given = broker::findNamed(in, name);
            return std::to_string(given && !given->value.isNull() ? given->value.asUnsigned() : 0);
        };
        if (method == "SetPortEnabled")
            return dbg + "Input PortEnable : " + number("PortEnabled");
        if (method == "SetFECState")
            return dbg + "Input FEC Flag : " + number("EnableFlag");
        if (method == "GetHBAFeatures")
            return dbg + "Entering " + provider + "GetHBAFeatures";
        return dbg + (method == "InstallFromURI" ? "entering " : "Entering ") + method;
    }

    const fs::path _before;
};

using Versions = std::pair<std::string, std::string>;

const std::vector<std::string> downloaded = {
    "[TVR_DBG] entering the tvrcimDownloadFW function",
    "[TVR_DBG] Entering TVR_MethodWrapper::Validatewwpn()",
    "[TVR_DBG] RM_IsLocalHBA: status=0",
    "[TVR_DBG] \\n: RM_ImportHBAFile: status = 0",
    "[TVR_DBG] wwpn 10  0  2 7a 51 32  2 40",
    "[TVR_DBG] \\n: RM_VerifyFirmware: status = 0",
    "[TVR_DBG] Starting Firmware download",
    "[TVR_DBG] Checking Firmware download status",
    "[TVR_DBG] Status: <0>:The operation succeeded",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(InstallFromByteStream, WritesTheFlashAndResetsWhereAsked)
{
    Installation on;
    Answer answer = on.fromBytes(firmware, {4, 32768}, {"", "fw.grp"});
    EXPECT_EQ(answer.value, 0u);
    EXPECT_THAT(answer.lines,
                ElementsAreArray(joined(
                    {{"[TVR_DBG] size of InstallOptions array = 2, first member 4", "[TVR_DBG] filename is : fw.grp"},
                     downloaded,
                     {"[TVR_DBG] tvrcimDownloadFW: FW file fw.grp removed successfully",
                      "[TVR_WARN] FC download functionality complete for target " + wwpn}})));
    EXPECT_THAT(on.files(), IsEmpty());
    EXPECT_EQ(on.calls("LRM_ResetHBA"), 0u);
    EXPECT_EQ(on.versions(), Versions("12.8.1.0", "12.0.100.0"));
    // The programs in flash are those of the file as well.
    EXPECT_EQ(theOne(on, "TVRHBA_FlashImageSoftwareIdentity", "VersionString", "12.8.1.0").get("Name").isNull(), false);

    answer = on.fromBytes(withLength(tvrsim::firmwareText("TV3202", "12.9.0.1", "")), {32768, 2, 5, 6, 7, 11, 2},
                          {"fw.grp"});
    EXPECT_EQ(answer.value, 0u);
    EXPECT_THAT(std::vector(answer.lines.end() - 4, answer.lines.end()),
                ElementsAre("[TVR_DBG] HBA RESET OPTION SELECTED", "[TVR_DBG] TVR_MethodWrapper::tvrcimReset",
                            "[TVR_WARN] WWN 10:00:02:7A:51:32:02:40 is reset",
                            "[TVR_DBG] Fiwmware download functionality complete with Reset on the HBA"));
    EXPECT_EQ(on.calls("LRM_ResetHBA"), 1u);
    EXPECT_EQ(on.versions(), Versions("12.9.0.1", "12.9.0.1"));
    on.unload();
}

TEST(InstallFromByteStream, TakesAFamilyOfTheAdaptersOwn)
{
    Installation on(R"({"adapters": [{"name": "a", "serialNumber": "S", "model": "TV3202", "firmwareFamily": "TV32xx",
        "attributes": {"firmwareOnFlash": "1"}, "ports": [{"wwpn": ")" +
                    wwpn + R"("}]}]})");
    EXPECT_EQ(on.fromBytes(firmware, {32768}, {"fw.grp"}).value, 121u);
    EXPECT_EQ(on.fromBytes(tvrsim::firmwareText("TV32xx", "2", "x"), {32768}, {"other.grp"}).value, 0u);
    EXPECT_EQ(on.versions().first, "2");
    on.unload();
}

TEST(InstallFromURI, TakesLocalFilesWithoutLibCurl)
{
    Installation on;
    const std::string path = on.folder / "fw.grp";
    for (const std::string& uri :
         {path, "file://" + path, "file://localhost" + path, "see file://" + path, std::string("fw.grp")})
    {
        on.write("/work/fw.grp", firmware);
        on.write("/work/beside", "");
        on.settle();
        setLibCurl("");
        const Answer answer = on.fromUri(uri);
        const std::string file = uri == "fw.grp" ? uri : path;
        EXPECT_EQ(answer.value, 0u);
        EXPECT_THAT(answer.lines,
                    ElementsAreArray(joined(
                        {{"[TVR_DBG] size of InstallOptions array = 0, first member 0",
                          "[TVR_DBG] TVR_MethodWrapper::downloadFileUsingCurl: " + uri,
                          "[TVR_DBG] TVR_MethodWrapper::Firmware file path: " + file,
                          "[TVR_DBG] File found in local file system."},
                         downloaded,
                         {"[TVR_DBG] FC Firmware download completed for target " + wwpn +
                              " Please reboot system to activate new firmware.",
                          "[TVR_DBG] Entering TVR_MethodWrapper::UpdateFirmwareOnFlash",
                          "[TVR_DBG] _FirmwareOnFlash : [ 12.8.1.0 ]", "[TVR_DBG] Input Version String: [12.8.1.0]",
                          "[TVR_DBG] parseVersion Error: Invalid Firmware String",
                          "[TVR_DBG] tvrcimDownloadFW: FW file " + file + " removed successfully"}})));
        EXPECT_THAT(triedLibCurls(), IsEmpty());
        EXPECT_THAT(on.files(), ElementsAre("beside"));
    }
    EXPECT_EQ(on.versions(), Versions("12.8.1.0", "12.0.100.0"));
    on.unload();
}

TEST(InstallFromURI, ShowsTheNewVersionAtOnce)
{
    Installation on;
    on.write("/work/fw.grp", tvrsim::firmwareText("TV3202", "1.11a5", ""));
    EXPECT_EQ(on.fromUri("fw.grp").value, 0u);
    refuseThreads(true); // no refresh
    const broker::Object identity =
        theOne(on, "TVRHBA_SoftwareIdentity", "InstanceID", "TVR FC HBA: Firmware On Flash v12.0.100.0 TV3202:" + wwpn);
    EXPECT_EQ(text(identity, "VersionString"), "1.11a5");
    EXPECT_EQ(identity.get("BuildNumber").asUnsigned(), 5u);
    EXPECT_EQ(text(identity, "ReleaseType"), "a");
    refuseThreads(false);
    on.settle();
    EXPECT_EQ(
        theOne(on, "TVRHBA_SoftwareIdentity", "InstanceID", "TVR FC HBA: Firmware On Flash v1.11a5 TV3202:" + wwpn)
            .get("MajorVersion")
            .asUnsigned(),
        1u);
    // A broker frees a context that no thread attaches in no way.
    on.broker().clearViolations();
}

TEST(InstallFromURI, FetchesByLibCurl)
{
    Installation on;
    setRealLibCurl("libcurl.so");
    for (const auto protocol : {FileServer::Protocol::http, FileServer::Protocol::https})
    {
        FileServer server(protocol);
        server.put("/d/fw.grp", firmware);
        server.put("/d/note.txt", "no firmware");
        Answer answer = on.fromUri(server.uri("/d/fw.grp", "joe:secret@"), {2});
        EXPECT_EQ(answer.value, 0u);
        EXPECT_THAT(
            answer.lines,
            IsSupersetOf({std::string("[TVR_DBG] tvrcimDownloadFW: FW file fw.grp removed successfully"),
                          "[TVR_DBG] Sending the URI " + server.uri("/d/fw.grp", "***@") + " to the Curl library",
                          std::string("[TVR_DBG] Successfully closed curl so")}));
        EXPECT_THAT(on.files(), IsEmpty());

        answer = on.fromUri(server.uri("/d/absent"), {2});
        EXPECT_EQ(answer.value, 22u);
        EXPECT_THAT(answer.lines, Contains("[TVR_DBG] ERROR: CURL returned with Error :22"));
        EXPECT_THAT(on.files(), IsEmpty());

        // What the library does not take stays where it is, and is in the way of another of its name.
        EXPECT_EQ(on.fromUri(server.uri("/d/note.txt"), {2}).value, 120u);
        EXPECT_THAT(on.files(), ElementsAre("note.txt"));
        answer = on.fromUri(server.uri("/d/note.txt"), {2});
        EXPECT_EQ(answer.value, 1u);
        EXPECT_THAT(answer.lines, Contains("[TVR_DBG] ERROR: Could not open the file for writing"));
        fs::remove("note.txt");
    }
    EXPECT_EQ(on.calls("LRM_ResetHBA"), 2u);
    EXPECT_THAT(on.log(), Not(Contains(HasSubstr("secret"))));
    EXPECT_EQ(on.versions(), Versions("12.8.1.0", "12.8.1.0"));
    setLibCurl("");
    on.unload();
}

TEST(InstallFromURI, HoldsNoReaderOfAnotherClassWhileItFetches)
{
    Installation on;
    on.settle();
    setRealLibCurl("libcurl.so");
    FileServer server;
    server.put("/fw.grp", firmware);
    std::size_t cards = 0;
    server.whileServing([&] { cards = on.instancesOf("TVRHBA_Card").size(); });
    EXPECT_EQ(on.fromUri(server.uri("/fw.grp")).value, 0u);
    EXPECT_EQ(cards, 2u);
    setLibCurl("");
    on.unload();
}

TEST(InstallFromURI, EndsWithoutAUsefulLibCurl)
{
    Installation on;
    setLibCurl("");
    Answer answer = on.fromUri("https://joe:secret@127.0.0.1/fw.grp", {2});
    EXPECT_EQ(answer.value, 1u);
    EXPECT_THAT(answer.lines,
                IsSupersetOf({"[TVR_INFO] File not found on local file system. Trying libcURL...",
                              "[TVR_ERR] ERROR: Could not load the curl library to download from internet",
                              "[TVR_DBG] ERROR: CURL returned with Error :1"}));
    EXPECT_THAT(triedLibCurls(), ElementsAre("/lib/libcurl.so.4", "/usr/lib/libcurl.so.4", "/usr/lib64/libcurl.so.4",
                                             "libcurl.so", "libcurl.so.4"));
    setLibCurl("/usr/lib64/libcurl.so.4"); // a library without its functions
    answer = on.fromUri("https://joe:secret@127.0.0.1/fw.grp", {2});
    EXPECT_NE(answer.value, 0u);
    EXPECT_THAT(answer.lines, Contains("[TVR_DBG] unable to locate function curl_easy_init in curl so"));
    EXPECT_THAT(on.log(), Not(Contains(HasSubstr("secret"))));
    EXPECT_THAT(on.files(), IsEmpty());
    EXPECT_EQ(on.calls("RM_ImportHBAFileA"), 0u);
    setLibCurl("");
    on.unload();
}

// --- what is refused

struct RefusedRow
{
    const char* method;
    const char* parameter; ///< that is not as it should be
    Value value;
    std::uint64_t result;
    std::string line;
};

TEST(SoftwareInstallation, RefusesBeforeAnythingIsDone)
{
    Installation on;
    on.write("/work/there", "before");
    fs::create_symlink("nowhere", "link");
    broker::Path unknown = on.port;
    unknown.setKey("DeviceID", Value::string("1000000000000000"));
    const broker::Path card = on.instancesOf("TVRHBA_Card").at(0).path;
    const std::string noTarget = err + "Target has a null pointer";
    const std::string wrongTarget = err + provider + "Wrong DeviceID passed";
    const std::string wrongOption = err + "invalid value of Install options";
    const std::string notOpened = err + "Could not open file to copy the firmware from ByteStream";
    const Value none = Value::null(CMPI_ref);
    const RefusedRow rows[] = {
        {"InstallFromByteStream", "Target", none, 5, noTarget},
        {"InstallFromByteStream", "Target", Value::reference(unknown), 5, wrongTarget},
        {"InstallFromByteStream", "Target", Value::reference(card), 5, wrongTarget},
        {"InstallFromByteStream", "Image", Value::null(CMPI_uint8A), 5, err + "Image has a null pointer"},
        {"InstallFromByteStream", "InstallOptions", numbers({32768, 3}), 5, wrongOption},
        {"InstallFromByteStream", "InstallOptions", numbers({1, 32768}), 5, wrongOption},
        {"InstallFromByteStream", "InstallOptions", numbers({32767}), 5, wrongOption},
        {"InstallFromByteStream", "InstallOptions", numbers({2, 4}), 5,
         err + "InstallOptions does not have the value 32768"},
        {"InstallFromByteStream", "InstallOptions", Value::null(CMPI_uint16A), 5,
         err + "InstallOptions does not have the value 32768"},
        {"InstallFromByteStream", "InstallOptions", numbers({2, 32768}), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", Value::null(CMPI_stringA), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", texts({}), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", texts({"/tmp/fw.grp"}), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", texts({".."}), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", texts({"there"}), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", texts({"link"}), 4, notOpened},
        {"InstallFromByteStream", "InstallOptionsValues", texts({std::string(300, 'x')}), 4, notOpened},
        {"InstallFromURI", "Target", none, 5, noTarget},
        {"InstallFromURI", "URI", Value::null(CMPI_string), 5, dbg + "Null sized URI..returning"},
        {"InstallFromURI", "URI", Value::string(""), 5, dbg + "Null sized URI..returning"},
        {"InstallFromURI", "InstallOptions", numbers({3}), 5, wrongOption},
        {"InstallFromURI", "InstallOptions", numbers({32768}), 5, wrongOption},
        {"ResetHBA", "Target", Value::reference(unknown), 5, wrongTarget},
        {"SetPortEnabled", "Target", none, 5, noTarget},
        {"SetPortEnabled", "PortEnabled", Value::null(CMPI_uint32), 5, ""},
        {"GetHBAFeatures", "Target", none, 5, noTarget},
        {"SetFECState", "Target", none, 5, dbg + "Target Port is NULL"},
        {"SetFECState", "Target", Value::reference(unknown), 5,
         dbg + "Invalid Port is passed, Cannot Enable/Disable FEC"},
        {"SetFECState", "EnableFlag", Value::null(CMPI_uint32), 5, ""},
    };
    const std::map<std::string, std::vector<broker::Property>> right = {
        {"InstallFromByteStream",
         {{"Image", bytes(firmware)},
          {"Target", on.target()},
          {"InstallOptions", numbers({32768, 2})},
          {"InstallOptionsValues", texts({"fw.grp"})}}},
        {"InstallFromURI", {{"URI", Value::string("there")}, {"Target", on.target()}, {"InstallOptions", numbers({})}}},
        {"ResetHBA", {{"Target", on.target()}}},
        {"SetPortEnabled", {{"Target", on.target()}, {"PortEnabled", Value::uint32(0)}}},
        {"GetHBAFeatures", {{"Target", on.target()}}},
        {"SetFECState", {{"Target", on.target()}, {"EnableFlag", Value::uint32(0)}}},
    };
    for (const RefusedRow& row : rows)
    {
        std::vector<broker::Property> in = right.at(row.method);
        broker::setNamed(in, row.parameter, row.value);
        const Answer answer = on.invoke(row.method, in);
        EXPECT_EQ(answer.value, row.result) << row.method << " " << row.parameter << " " << row.line;
        if (row.line.empty())
            EXPECT_THAT(answer.lines, IsEmpty()) << row.method;
        else
            EXPECT_THAT(answer.lines, Contains(row.line)) << row.method;
    }
    // On a service that is none, and on that of another kind of adapter.
    const broker::Path service = on.service;
    on.service.setKey("Name", Value::string("TVRUCNA_SoftwareInstallationService"));
    for (const auto& [method, in] : right)
    {
        const Answer answer = on.invoke(method, in);
        EXPECT_EQ(answer.value, 5u) << method;
        EXPECT_THAT(answer.lines,
                    Contains(err + (method == "ResetHBA" ? "Reset HBA on CNA is not supported"
                                                         : "Invalid instance of Software Installation Service")));
    }
    on.service = service;
    for (const char* function : {"RM_ImportHBAFileA", "RM_VerifyFirmwareA", "LRM_DownloadFirmware", "LRM_ResetHBA",
                                 "LRM_SetPortEnabled", "LRM_SetAdapterAttribute", "LRM_GetHBAFeatureList"})
        EXPECT_EQ(on.calls(function), 0u) << function;
    EXPECT_THAT(on.files(), ElementsAre("link", "there"));
    EXPECT_EQ(on.read("/work/there"), "before");
    on.unload();
}

// --- what fails on the way

TEST(SoftwareInstallation, AFailedDownloadKeepsTheFileAndResetsNothing)
{
    struct Row
    {
        std::string fault; ///< none if empty
        std::string image;
        std::uint64_t result;
        std::vector<std::string> lines;
    };
    const std::string failed = "\"function\": \"LRM_DownloadFirmware\", \"status\": ";
    const Row rows[] = {
        {R"("function": "RM_IsLocalHBA", "status": 1)", firmware, 1, {err + "HBA IS NOT LOCAL", err + "INVALID wwpn"}},
        {"", "", 120, {dbg + "\\n: RM_ImportHBAFile: status = 120", dbg + "Status: <120>:The file is no firmware"}},
        {"", firmware + "more", 122, {dbg + "\\n: RM_VerifyFirmware: status = 122"}},
        {"", tvrsim::firmwareText("TV1602", "1.0", ""), 121, {dbg + "\\n: RM_VerifyFirmware: status = 121"}},
        {R"("function": "RM_ImportHBAFileA", "status": 77)",
         firmware,
         77,
         {dbg + "\\n: RM_ImportHBAFile: status = 77"}},
        {failed + "148",
         firmware,
         148,
         {dbg + "\\nERROR: RM_DownloadFirmware: Mailbox failed; Internal Driver Error."}},
        {failed + "149", firmware, 149, {dbg + "\\nERROR: RM_DownloadFirmware: Mailbox timed out."}},
        {failed + "150", firmware, 150, {dbg + "\\nERROR: RM_DownloadFirmware: Mailbox busy; retry."}},
        {failed + "9", firmware, 9, {dbg + "\\nERROR: RM_DownloadFirmware: status = 9"}},
        {failed + "247",
         firmware,
         247,
         {dbg + "\\nERROR: RM_DownloadFirmware: status = 247",
          dbg + "Status: <247>:The firmware is written and waits for a restart of the host"}},
    };
    Installation on;
    for (const Row& row : rows)
    {
        if (!row.fault.empty())
            on.addFault("{" + row.fault + ", \"to\": 1}");
        const Answer answer = on.fromBytes(row.image, {2, 32768}, {"", "fw.grp"});
        EXPECT_EQ(answer.value, row.result);
        EXPECT_THAT(answer.lines, IsSupersetOf(row.lines));
        EXPECT_THAT(answer.lines, Contains(err + "Error - in the firmware download functionality"));
        EXPECT_THAT(answer.lines, Not(Contains(HasSubstr("complete for target")))) << row.result;
        EXPECT_EQ(on.read("/work/fw.grp"), row.image);
        fs::remove("fw.grp");
    }
    EXPECT_EQ(on.calls("LRM_ResetHBA"), 0u);
    EXPECT_EQ(on.versions(), Versions("12.0.100.0", "12.0.100.0"));

    // What stands under a URI and is no file is not opened.
    mkfifo("pipe", 0600);
    for (const char* path : {"pipe", "."})
    {
        const Answer answer = on.fromUri(path);
        EXPECT_EQ(answer.value, 1u);
        EXPECT_THAT(answer.lines, Contains(err + "\\nERROR: tvrcimDownloadFW: Can't stat FW file"));
    }
    EXPECT_THAT(on.files(), ElementsAre("pipe"));
    on.unload();
}

TEST(SoftwareInstallation, AFailedResetIsToldOfADownloadThatIsThere)
{
    Installation on;
    on.addFault(R"({"function": "LRM_ResetHBA", "status": 97, "to": 1})");
    Answer answer = on.fromBytes(firmware, {2, 32768}, {"", "fw.grp"});
    EXPECT_EQ(answer.value, 97u);
    EXPECT_THAT(answer.lines,
                IsSupersetOf({dbg + "Status: <97>:The adapter is busy", dbg + provider + "tvrcimResetHBA failed"}));
    EXPECT_THAT(on.files(), IsEmpty());
    EXPECT_EQ(on.versions(), Versions("12.8.1.0", "12.0.100.0"));

    on.addFault(R"({"function": "LRM_ResetHBA", "status": 97, "to": 1})");
    answer = on.invoke("ResetHBA", {{"Target", on.target()}});
    EXPECT_EQ(answer.value, 97u);
    EXPECT_THAT(answer.lines, IsSupersetOf({err + provider + "tvrcimResetHBA failed for target " + wwpn}));
    EXPECT_EQ(on.versions(), Versions("12.8.1.0", "12.0.100.0"));
    on.unload();
}

// --- commands to a port

TEST(SoftwareInstallation, ResetsAPort)
{
    Installation on;
    on.setAttribute(wwpn.c_str(), R"({"firmwareOnFlash": "12.8.2.0"})");
    const Answer answer = on.invoke("ResetHBA", {{"Target", on.target()}});
    EXPECT_EQ(answer.value, 0u);
    EXPECT_THAT(answer.lines,
                ElementsAre(dbg + "TVR_MethodWrapper::tvrcimReset", "[TVR_WARN] WWN 10:00:02:7A:51:32:02:40 is reset",
                            "[TVR_WARN] " + provider + "tvrcimResetHBA for target " + wwpn +
                                " is Successful.. Updating the Provider Data"));
    EXPECT_EQ(on.versions(), Versions("12.8.2.0", "12.8.2.0"));

    // Names that wait for a reset come into force with it.
    const broker::Path names = on.instancesOf("TVRHBA_FCHBAWWNService").at(0).path;
    EXPECT_TRUE(on.broker()
                    .invokeMethod(names, "ChangeWWN",
                                  {{"Target", on.target()},
                                   {"NewWWPN", Value::string("1000027A51329999")},
                                   {"NewWWNN", Value::string("2000027A51329999")},
                                   {"Type", Value::uint16(1)}})
                    .ok());
    EXPECT_EQ(on.invoke("ResetHBA", {{"Target", on.target()}}).value, 0u);
    EXPECT_THAT(on.portsAfterRefresh(), Contains("1000027A51329999"));
    on.unload();
}

TEST(SoftwareInstallation, EnablesAndDisablesAPort)
{
    Installation on;
    const auto set = [&](std::uint32_t enabled) {
        return on.invoke("SetPortEnabled", {{"Target", on.target()}, {"PortEnabled", Value::uint32(enabled)}});
    };
    const auto state = [&] { return describe(on.broker().getInstance(on.port).objects.at(0)); };
    const std::string before = state();
    EXPECT_THAT(before, HasSubstr("StatusDescriptions = {\"OK\"}"));

    Answer answer = set(0);
    EXPECT_EQ(answer.value, 0u);
    EXPECT_EQ(answer.at("ConfigStatus"), Value::uint32(1));
    EXPECT_THAT(answer.lines, ElementsAre(dbg + "Entered SetPortEnabled 10:00:02:7A:51:32:02:40 0",
                                          dbg + "Invoking RM_SetPortEnabled API ", dbg + " SetPortEnabled RM Status: 0",
                                          dbg + "Exiting SetPortEnabled function call. Dynamic value\\t: 1",
                                          dbg + provider + "SetPortEnabled for target " + wwpn + " is Successful. "));
    EXPECT_THAT(state(), HasSubstr("StatusDescriptions = {\"Stopped\"}"));
    EXPECT_EQ(set(0).value, 0u);
    EXPECT_EQ(set(1).value, 0u);
    EXPECT_EQ(state(), before);

    answer = set(2);
    EXPECT_EQ(answer.value, 1u);
    EXPECT_THAT(answer.lines, Contains(dbg + provider + "SetPortEnabled failed for target " + wwpn));
    EXPECT_EQ(state(), before);
    on.unload();
}

TEST(SoftwareInstallation, SwitchesForwardErrorCorrection)
{
    Installation on;
    const auto set = [&](std::uint32_t flag) {
        return on.invoke("SetFECState", {{"Target", on.target()}, {"EnableFlag", Value::uint32(flag)}});
    };
    const auto state = [&] { return on.broker().getInstance(on.port).objects.at(0).get("FECState").asUnsigned(); };
    EXPECT_EQ(state(), 1u);
    Answer answer = set(0);
    EXPECT_EQ(answer.value, 0u);
    EXPECT_THAT(answer.lines, Contains(dbg + provider + "SetFECPortState for target " + wwpn + " is Successful. "));
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(set(7).value, 1u);
    on.port.setKey("DeviceID", Value::string("1000027A51160210")); // a port without it
    answer = set(1);
    EXPECT_EQ(answer.value, 2u);
    EXPECT_THAT(answer.lines, Contains(dbg + provider + "SetFECPortState failed for target 1000027A51160210"));
    on.unload();
}

TEST(SoftwareInstallation, ListsFeatures)
{
    Installation on;
    Answer answer = on.invoke("GetHBAFeatures", {{"Target", on.target()}});
    EXPECT_EQ(answer.value, 0u);
    EXPECT_EQ(answer.at("Features"), texts({"200->1", "201->0", "430->1"}));
    EXPECT_THAT(answer.lines,
                IsSupersetOf({dbg + "TVR_MethodWrapper::Features: 200->1", dbg + "TVR_MethodWrapper::Features: 201->0",
                              dbg + "TVR_MethodWrapper::Features: 430->1"}));
    on.addFault(R"({"function": "LRM_GetHBAFeatureList", "status": 2})");
    answer = on.invoke("GetHBAFeatures", {{"Target", on.target()}});
    EXPECT_EQ(answer.value, 2u);
    EXPECT_THAT(answer.lines, Contains(dbg + provider + "GetHBAFeatureList failed for target " + wwpn));
    on.unload();
}

} // namespace
