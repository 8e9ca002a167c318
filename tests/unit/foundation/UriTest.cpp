#include "foundation/Uri.h"

#include <gtest/gtest.h>

using namespace cimple;

namespace
{

struct Row
{
    const char* uri;
    const char* shown;
    const char* bare;
    const char* login; ///< null where it has none
    const char* name;  ///< null without a slash
};

const Row rows[] = {
    {"http://host/fw.grp", "http://host/fw.grp", "http://host/fw.grp", nullptr, "fw.grp"},
    {"ftp://joe:secret@host:21/d/fw.grp", "ftp://***@host:21/d/fw.grp", "ftp://host:21/d/fw.grp", "joe:secret",
     "fw.grp"},
    {"ftp://joe@host/", "ftp://***@host/", "ftp://host/", "joe:", ""},
    {"joe:secret@host/fw", "***@host/fw", "host/fw", "joe:secret", "fw"},
    {"joe:secret@host", "***@host", "host", "joe:secret", nullptr},
    {"http:/joe:secret@host/fw", "http:/***@host/fw", "http:/host/fw", "joe:secret", "fw"},
    {"http://j%40e:a:b%2Fc%@host/fw", "http://***@host/fw", "http://host/fw", "j@e:a:b/c%", "fw"},
    {"http://joe:%00%zz@host?x", "http://***@host?x", "http://host?x", "joe:%00%zz", "joe:%00%zz@host?x"},
    // A password that should have been escaped: no login that anybody could use, and not shown.
    {"http://joe:se/cr#et@host/fw", "http://***@host/fw", "http://joe:se/cr#et@host/fw", nullptr, "fw"},
    {"http://joe:s@cret@host/fw", "http://***@host/fw", "http://host/fw", "joe:s@cret", "fw"},
    {"http://host/fw@2", "http://***@2", "http://host/fw@2", nullptr, "fw@2"},
    {"/tmp/a@b/fw", "/tmp/a@b/fw", "/tmp/a@b/fw", nullptr, "fw"},
    {"/http://joe:secret@host/fw", "***@host/fw", "/http://joe:secret@host/fw", nullptr, "fw"},
    {"//joe:secret@host/fw", "***@host/fw", "//joe:secret@host/fw", nullptr, "fw"}, // a scheme was forgotten
    {"http://", "http://", "http://", nullptr, ""},
    {"", "", "", nullptr, nullptr},
};

TEST(Uri, IsTakenApartAndShowsNoLogin)
{
    for (const Row& row : rows)
    {
        EXPECT_EQ(uriForLog(row.uri), row.shown);
        const UriAndLogin taken = takeLogin(row.uri);
        EXPECT_EQ(taken.uri, row.bare);
        EXPECT_EQ(taken.login, row.login ? std::optional<std::string>(row.login) : std::nullopt) << row.uri;
        EXPECT_EQ(lastPartOf(row.uri), row.name ? std::optional<std::string>(row.name) : std::nullopt) << row.uri;
    }
}

TEST(Uri, OfAFileHasItsPath)
{
    EXPECT_EQ(localPathOf("file:///tmp/fw"), "/tmp/fw");
    EXPECT_EQ(localPathOf("file://localhost/tmp/fw"), "/tmp/fw");
    EXPECT_EQ(localPathOf("http://host/file:///tmp/fw"), "/tmp/fw");
    for (const char* other : {"/tmp/fw", "file://host/tmp/fw", "file://localhostile/fw", "http://host/fw", ""})
        EXPECT_EQ(localPathOf(other), other);
}

} // namespace
