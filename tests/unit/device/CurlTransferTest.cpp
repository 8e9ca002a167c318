// Transfers by libcurl: by the machine's own from and to a server on loopback, and by one whose functions fail.
#include "FakeHost.h"

#include "device/CurlTransfer.h"
#include "tests/support/FileServer.h"

#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

using namespace cimple;
using test_support::FileServer;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace
{

namespace fs = std::filesystem;

/// A folder of its own as the current one.
class Folder : public testing::Test
{
protected:
    Folder() : before(fs::current_path())
    {
        std::string name = (fs::temp_directory_path() / "tvr-curl-XXXXXX").string();
        folder = mkdtemp(name.data());
        fs::current_path(folder);
    }
    ~Folder() override
    {
        fs::current_path(before);
        fs::remove_all(folder);
    }

    static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    static std::string read(const std::string& name)
    {
        std::ostringstream text;
        text << std::ifstream(name).rdbuf();
        return text.str();
    }
    static std::vector<std::string> files()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("."))
            names.push_back(entry.path().filename());
        std::ranges::sort(names);
        return names;
    }

    fs::path before, folder;
};

// --- a libcurl of which each function can fail

using Number = std::pair<int, long>;
const Number noLocalFiles(181, 0x7FFF'FBBF); ///< all protocols but file and telnet

struct FakeCurl
{
    FakeCurl();
    ~FakeCurl() { setDynamicLoader(_previous); }

    std::string file = "libcurl.so"; ///< under which it is there
    std::string absent;              ///< a function that it lacks
    CURLcode globalInit = CURLE_OK;
    bool givesHandle = true;
    int refused = 0; ///< an option
    CURLcode result = CURLE_OK;
    bool throws = false;
    bool closes = true;

    std::vector<std::string> calls;
    std::vector<std::pair<int, long>> numbers; ///< options with numbers, in their order
    std::string login, url;
    std::size_t (*write)(char*, std::size_t, std::size_t, void*) = nullptr;
    void* target = nullptr;

private:
    DynamicLoader _previous;
};

FakeCurl* fake = nullptr;

char version[] = "libcurl/test";

char* fakeVersion()
{
    return version;
}

CURLcode fakeGlobalInit(long)
{
    if (fake->globalInit == CURLE_OK)
        fake->calls.push_back("global_init");
    return fake->globalInit;
}

CURL* fakeEasyInit()
{
    if (!fake->givesHandle)
        return nullptr;
    fake->calls.push_back("easy_init");
    return fake;
}

CURLcode fakeSetOption(CURL*, CURLoption option, ...)
{
    if (option == fake->refused)
        return CURLE_UNKNOWN_OPTION;
    va_list arguments;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs" // the enumeration is as wide as what it is promoted to
    va_start(arguments, option);
#pragma GCC diagnostic pop
    if (option == CURLOPT_WRITEFUNCTION)
        fake->write = va_arg(arguments, decltype(fake->write));
    else if (option == CURLOPT_WRITEDATA)
        fake->target = va_arg(arguments, void*);
    else if (option == CURLOPT_URL)
        fake->url = va_arg(arguments, const char*);
    else if (option == CURLOPT_USERPWD)
        fake->login = va_arg(arguments, const char*);
    else if (option < CURLOPTTYPE_OBJECTPOINT || option >= CURLOPTTYPE_OFF_T)
        fake->numbers.emplace_back(option, va_arg(arguments, long));
    va_end(arguments);
    return CURLE_OK;
}

CURLcode fakePerform(CURL*)
{
    raise(SIGPIPE);
    if (fake->throws)
        throw std::runtime_error("no more");
    char text[] = "firmware";
    if (fake->write && fake->write(text, 1, sizeof text - 1, fake->target) != sizeof text - 1)
        return CURLE_WRITE_ERROR;
    return fake->result;
}

void fakeEasyCleanup(CURL*)
{
    raise(SIGPIPE);
    fake->calls.push_back("easy_cleanup");
}

void fakeGlobalCleanup()
{
    fake->calls.push_back("global_cleanup");
}

void* fakeSymbol(void*, const char* name)
{
    static const std::map<std::string, void*> functions = {
        {"curl_version", reinterpret_cast<void*>(&fakeVersion)},
        {"curl_global_init", reinterpret_cast<void*>(&fakeGlobalInit)},
        {"curl_easy_init", reinterpret_cast<void*>(&fakeEasyInit)},
        {"curl_easy_setopt", reinterpret_cast<void*>(&fakeSetOption)},
        {"curl_easy_perform", reinterpret_cast<void*>(&fakePerform)},
        {"curl_easy_cleanup", reinterpret_cast<void*>(&fakeEasyCleanup)},
        {"curl_global_cleanup", reinterpret_cast<void*>(&fakeGlobalCleanup)},
    };
    return fake->absent == name ? nullptr : functions.at(name);
}

FakeCurl::FakeCurl()
    : _previous(setDynamicLoader({[](const char* file, int mode) -> void*
                                  {
                                      fake->calls.push_back("open " + std::string(file) +
                                                            (mode == 0x101 ? "" : " in another mode"));
                                      return file == fake->file ? fake : nullptr;
                                  },
                                  &fakeSymbol,
                                  [](void*)
                                  {
                                      fake->calls.push_back("close");
                                      return fake->closes ? 0 : 1;
                                  },
                                  []() -> const char* { return "no such symbol"; }}))
{
    fake = this;
}

/// What was taken of the fake was given back.
void expectGivenBack(const FakeCurl& curl, const std::string& row)
{
    const auto count = [&](const std::string& call) { return std::ranges::count(curl.calls, call); };
    EXPECT_EQ(count("easy_init"), curl.absent == "curl_easy_cleanup" ? 1 : count("easy_cleanup")) << row;
    EXPECT_EQ(count("global_init"), curl.absent == "curl_global_cleanup" ? 1 : count("global_cleanup")) << row;
    EXPECT_EQ(curl.calls.back(), "close") << row;
}

using CurlDownload = Folder;

TEST_F(CurlDownload, IsMadeOfTheStepsInTheirOrder)
{
    FakeCurl curl;
    const LogCapture log;
    std::string file;
    EXPECT_EQ(downloadFileUsingCurl("ftp://joe:secret@host/d/fw.grp", file), 0);
    EXPECT_EQ(file, "fw.grp");
    EXPECT_EQ(read(file), "firmware");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(curl.url, "ftp://joe:secret@host/d/fw.grp");
    EXPECT_THAT(curl.calls,
                ElementsAre("open /lib/libcurl.so.4", "open /usr/lib/libcurl.so.4", "open /usr/lib64/libcurl.so.4",
                            "open libcurl.so", "global_init", "easy_init", "easy_cleanup", "global_cleanup", "close"));
    EXPECT_THAT(log.lines, ElementsAre("5 TVR_MethodWrapper::downloadFileUsingCurl: ftp://***@host/d/fw.grp",
                                       "5 TVR_MethodWrapper::Firmware file path: ftp://***@host/d/fw.grp",
                                       "4 File not found on local file system. Trying libcURL...",
                                       "5 Trying to load /lib/libcurl.so.4", "5 Trying to load /usr/lib/libcurl.so.4",
                                       "5 Trying to load /usr/lib64/libcurl.so.4", "5 Trying to load libcurl.so",
                                       "5 Curl version = libcurl/test",
                                       "5 Sending the URI ftp://***@host/d/fw.grp to the Curl library",
                                       "5 Successfully closed curl so"));
    EXPECT_THAT(curl.numbers,
                ElementsAre(noLocalFiles, Number(64, 0), Number(81, 0), Number(99, 1), Number(45, 1), Number(52, 1),
                            Number(68, 0), Number(78, 30), Number(19, 1), Number(20, 60), Number(13, 3600)));
}

TEST_F(CurlDownload, EndsWithItsTextAndGivesAllBack)
{
    struct Row
    {
        void (*spoil)(FakeCurl&);
        int status;
        std::string line;
        std::string uri = "http://host/fw.grp";
    };
    const std::string cannot = "5 Error Sending the ";
    const Row rows[] = {
        {[](FakeCurl& curl) { curl.file = ""; }, 1,
         "3 ERROR: Could not load the curl library to download from internet"},
        {[](FakeCurl&) {}, 1, "3 ERROR: Could not parse the URI to get the firmware file name", "fw.grp"},
        {[](FakeCurl&) {}, 1, "5 ERROR: Could not open the file for writing", "http://host/"},
        {[](FakeCurl&) {}, 1, "5 ERROR: Could not open the file for writing", "http://host/.."},
        {[](FakeCurl&) {}, 1, "5 ERROR: Could not open the file for writing", "http://host/there"},
        {[](FakeCurl&) {}, 1, "5 ERROR: Could not open the file for writing", "http://host/link"},
        {[](FakeCurl&) {}, 1, "5 ERROR: Could not open the file for writing", "http://host/" + std::string(300, 'x')},
        {[](FakeCurl& curl) { curl.absent = "curl_global_init"; }, 2,
         "5 unable to locate function curl_easy_init in curl so"},
        {[](FakeCurl& curl) { curl.globalInit = CURLE_FAILED_INIT; }, 2, "5 unable to initalize curl"},
        {[](FakeCurl& curl) { curl.absent = "curl_easy_init"; }, 2,
         "5 unable to locate function curl_easy_init in curl so"},
        {[](FakeCurl& curl) { curl.givesHandle = false; }, 2, "5 ERROR: Could not initialise the curl"},
        {[](FakeCurl& curl) { curl.absent = "curl_easy_setopt"; }, 2,
         "5 A dynamic linking error occurred:(no such symbol)"},
        {[](FakeCurl& curl) { curl.absent = "curl_easy_perform"; }, 2, "5 download failed 2"},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_URL; }, 48, cannot + "URI to the Curl library 48"},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_WRITEFUNCTION; }, 48,
         cannot + "CURLOPT_WRITEFUNCTION to the Curl library 48"},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_WRITEDATA; }, 48, cannot + "CURLOPT_FILE to the Curl library 48"},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_ERRORBUFFER; }, 48,
         cannot + "CURLOPT_ERRORBUFFER to the Curl library 48"},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_SSL_VERIFYHOST; }, 48,
         cannot + "CURLOPT_SSL_VERIFYHOST to the Curl library 48"},
        {[](FakeCurl& curl) { curl.result = CURLE_COULDNT_CONNECT; }, 7, "5 download failed 7"},
        {[](FakeCurl& curl) { curl.throws = true; }, 1, "5 ERROR: error caught in accessing Curl Library"},
    };
    write("there", "before");
    fs::create_symlink("nowhere", "link");
    for (const Row& row : rows)
    {
        FakeCurl curl;
        row.spoil(curl);
        const LogCapture log;
        std::string file = "as before";
        EXPECT_EQ(downloadFileUsingCurl(row.uri, file), row.status) << row.line;
        EXPECT_EQ(file, "as before");
        EXPECT_THAT(log.lines, Contains(row.line)) << row.uri;
        EXPECT_THAT(files(), ElementsAre("link", "there")) << row.line;
        if (!curl.file.empty())
            expectGivenBack(curl, row.line);
    }
    EXPECT_EQ(read("there"), "before");
}

TEST_F(CurlDownload, SaysWhatItCannotGiveBack)
{
    struct Row
    {
        const char* absent;
        bool closes;
        const char* line;
    };
    const Row rows[] = {
        {"curl_easy_cleanup", true, "5 unable to locate function curl_easy_cleanup in curl so"},
        {"curl_global_cleanup", true, "5 could not locate curl_global_cleanup in libcurl"},
        {"curl_version", false, "5 UNABLE TO CLOSE DYNAMIC LIB"},
    };
    for (const Row& row : rows)
    {
        FakeCurl curl;
        curl.absent = row.absent;
        curl.closes = row.closes;
        const LogCapture log;
        std::string file;
        EXPECT_EQ(downloadFileUsingCurl("http://host/fw.grp", file), 0) << row.line;
        EXPECT_THAT(log.lines, Contains(row.line));
        EXPECT_THAT(log.lines, Contains("5 A dynamic linking error occurred:(no such symbol)"));
        expectGivenBack(curl, row.line);
        fs::remove("fw.grp");
    }
}

using CurlUpload = Folder;

TEST_F(CurlUpload, IsMadeOfTheStepsInTheirOrder)
{
    write("table", "tags");
    FakeCurl curl;
    curl.file = "curl.dll";
    const LogCapture log;
    EXPECT_EQ(uploadFileUsingCurl("http://joe:se%20cret@host/table", "table"), 0);
    EXPECT_EQ(curl.url, "http://host/table");
    EXPECT_EQ(curl.login, "joe:se cret");
    EXPECT_THAT(curl.calls,
                ElementsAre("open /lib/libcurl.so.4", "open /usr/lib/libcurl.so.4", "open libcurl.so", "open curl.dll",
                            "global_init", "easy_init", "easy_cleanup", "global_cleanup", "close"));
    EXPECT_THAT(log.lines,
                ElementsAre("5 Inside TVR_MethodWrapper::uploadFileUsingCurl",
                            "5 Searching for /lib Curl on the machine", "5 Successfully Set CURLOPT_UPLOAD = 1",
                            "5 iFileSize size:: 4", "5 Successfully closed curl so"));
    EXPECT_THAT(curl.numbers, ElementsAre(Number(46, 1), Number(54, 1), Number(13, 100), Number(14, 4),
                                          Number(30115, 4), noLocalFiles, Number(64, 0), Number(81, 0), Number(99, 1),
                                          Number(45, 1), Number(52, 1), Number(68, 0), Number(78, 30), Number(107, 1)));
}

TEST_F(CurlUpload, EndsWithItsTextAndGivesAllBack)
{
    struct Row
    {
        void (*spoil)(FakeCurl&);
        int status;
        std::vector<std::string> lines;
        std::string file = "table";
    };
    const std::string closed = "5 Successfully closed curl so";
    const std::string absent = "5 A dynamic linking error occurred:(no such symbol)";
    const std::string none = "5 couldnot initialize curl library";
    const Row rows[] = {
        {[](FakeCurl&) {}, -1, {}, "absent"},
        {[](FakeCurl& curl) { curl.file = ""; }, -1, {"5 ERROR: Could not load the curl library ", none}},
        {[](FakeCurl& curl) { curl.absent = "curl_global_init"; },
         -1,
         {absent, "5 unable to locate function curl_global_init in curl so", none, closed}},
        {[](FakeCurl& curl) { curl.globalInit = CURLE_FAILED_INIT; }, -1, {"5 unable to initalize curl", none, closed}},
        {[](FakeCurl& curl) { curl.absent = "curl_easy_init"; },
         -1,
         {absent, "5 unable to locate function curl_easy_init in curl so", none, closed}},
        {[](FakeCurl& curl) { curl.givesHandle = false; },
         -1,
         {"5 ERROR: Could not initialise the curl", none, closed}},
        {[](FakeCurl&) {}, -1, {"5 couldnot locate the file pipe, to be uploaded", closed}, "pipe"},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_UPLOAD; },
         48,
         {"5 Error Setting CURLOPT_UPLOAD, errorcode = 48", closed}},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_PUT; },
         48,
         {"5 Successfully Set CURLOPT_UPLOAD = 1", "5 Error setting the CURLOPT_PUT,error code 48", closed}},
        {[](FakeCurl& curl) { curl.refused = CURLOPT_URL; },
         48,
         {"5 Successfully Set CURLOPT_UPLOAD = 1", "5 Error setting the CURLOPT_URL,error code 48", closed}},
        {[](FakeCurl& curl) { curl.result = CURLE_HTTP_RETURNED_ERROR; },
         22,
         {"5 Successfully Set CURLOPT_UPLOAD = 1", "5 iFileSize size:: 4", "5 curl upload file failed, errorcode 22",
          closed}},
        {[](FakeCurl& curl) { curl.throws = true; },
         -1,
         {"5 Successfully Set CURLOPT_UPLOAD = 1", "5 iFileSize size:: 4", closed,
          "5 ERROR: error caught in accessing Curl Library"}},
    };
    write("table", "tags");
    mkfifo("pipe", 0600);
    for (const Row& row : rows)
    {
        FakeCurl curl;
        row.spoil(curl);
        const LogCapture log;
        EXPECT_EQ(uploadFileUsingCurl("http://host/table", row.file), row.status);
        std::vector<std::string> expected = {"5 Inside TVR_MethodWrapper::uploadFileUsingCurl"};
        if (!row.lines.empty())
            expected.push_back("5 Searching for /lib Curl on the machine");
        expected.insert(expected.end(), row.lines.begin(), row.lines.end());
        EXPECT_THAT(log.lines, ElementsAreArray(expected));
        if (curl.file.empty() || row.lines.empty())
            continue;
        expectGivenBack(curl, row.lines[0]);
    }
}

// --- the machine's own

/// The loader finds libcurl under the last name alone, as on a host that has it where the system's loader looks. It
/// stays mapped: libraries that it needs leave memory behind when they are closed, which a sanitizer would report.
struct RealCurl
{
    RealCurl()
        : previous(setDynamicLoader(
              {[](const char* file, int mode)
               { return std::string(file) == "libcurl.so" ? ::dlopen("libcurl.so.4", mode | RTLD_NODELETE) : nullptr; },
               [](void* library, const char* name) { return ::dlsym(library, name); },
               [](void* library) { return ::dlclose(library); }, []() -> const char* { return ::dlerror(); }}))
    {}
    ~RealCurl() { setDynamicLoader(previous); }
    DynamicLoader previous;
};

using RealTransfer = Folder;

TEST_F(RealTransfer, FollowsNoOtherServer)
{
    const RealCurl real;
    FileServer server;
    server.put("/fw.grp", "firmware");
    std::string file;
    EXPECT_EQ(downloadFileUsingCurl(server.uri("/moved"), file), CURLE_TOO_MANY_REDIRECTS);
    EXPECT_THAT(files(), IsEmpty());
}

TEST_F(RealTransfer, LeavesLocalFilesAlone)
{
    const RealCurl real;
    ASSERT_EQ(mkfifo("pipe", 0600), 0); // a reader would wait for ever
    write("own", "own");
    for (const std::string& uri : {"FILE://" + (folder / "pipe").string(), "file://" + (folder / "pi%70e").string()})
    {
        std::string file;
        EXPECT_EQ(downloadFileUsingCurl(uri, file), CURLE_UNSUPPORTED_PROTOCOL) << uri;
    }
    write("table", "table");
    EXPECT_EQ(uploadFileUsingCurl("file://" + (folder / "own").string(), "table"), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(read("own"), "own");
}

TEST_F(RealTransfer, PutsAFileForAUser)
{
    const RealCurl real;
    FileServer server;
    const std::string content(70'000, 't');
    write("table", content);
    const LogCapture log;
    EXPECT_EQ(uploadFileUsingCurl(server.uri("/d/table", "joe:se%20cret@"), "table"), 0);
    EXPECT_TRUE(server.received("/d/table") == content);
    EXPECT_EQ(uploadFileUsingCurl(server.uri("/d/other", "joe:wrong@"), "table"), CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(uploadFileUsingCurl(server.uri("/d/other"), "table"), CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(server.received("/d/other"), "");
    EXPECT_THAT(log.lines, Not(Contains(HasSubstr("cret"))));
}

} // namespace
