/*
 * Runs the delete functions of accounts, recipients lists and POP3 mailboxes through the same two
 * tests. A table holds, for each of the three, a file extension and callables that save, count and
 * delete, and both tests loop over its rows. Objects are made by the real save functions, and the
 * outcome is checked on disk at the path built from extension and number.
 */
#include "tests/core/data_folder_fixture.h"
#include "tests/support/account_builder.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace torvane {
namespace {

class StoreDelete : public test::DataFolderTest {};

// One kind of stored object: how one is made, how many are listed, and its delete.
struct Kind {
  const char* extension;
  std::function<int(const std::string& name)> save;  // the new object's number
  std::function<int()> count;
  std::function<bool(int)> remove;
};

const Kind kKinds[] = {
    {".acc",
     [](const std::string& name) { return test::AccountBuilder(name).Save(); },
     [] { return ListAccounts(); }, DeleteAccount},
    {".lst",
     [](const std::string& name) {
       RecipientsListSettings list;
       list.RcptlistName = name;
       // The number is read from the record after the save, so a save that assigned none fails the
       // ASSERT_GT checks below.
       SaveRecipientsList(list);
       return list.RcptlistNo;
     },
     [] { return ListRecipientsLists(); }, DeleteRecipientsList},
    {".pop",
     [](const std::string& name) {
       Pop3MailboxRecord mailbox;
       mailbox.Pop3Mailbox = name + "@example.org";
       SavePop3Mailbox(mailbox);
       return mailbox.Pop3No;
     },
     [] { return ListPop3Mailboxes(); }, DeletePop3Mailbox},
};

TEST_F(StoreDelete, DeletesOnlyTheNumberedObjectsFileAndSaysWhetherItIsGone) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.extension);
    const int kept = kind.save("kept");
    const int deleted = kind.save("deleted");
    ASSERT_GT(kept, 0);
    ASSERT_GT(deleted, 0);
    const std::string deleted_path = DataFilePath("", kind.extension, deleted, kJobsFolder);
    ASSERT_TRUE(Exists(deleted_path));

    EXPECT_TRUE(kind.remove(deleted));
    EXPECT_FALSE(Exists(deleted_path));
    EXPECT_TRUE(Exists(DataFilePath("", kind.extension, kept, kJobsFolder)));
    // Two saved and one deleted leave one, which holds only while the fixture's data folder starts
    // without objects of this kind.
    EXPECT_EQ(kind.count(), 1);
    EXPECT_TRUE(kind.remove(deleted)) << "a file already gone is deleted";
    // Zero and negative numbers are refused, unlike a positive number whose file is already gone.
    EXPECT_FALSE(kind.remove(0));
    EXPECT_FALSE(kind.remove(-1));
  }
}

TEST_F(StoreDelete, AFileThatStaysIsAFailure) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.extension);
    const int number = kind.save("stuck");
    const std::string path = DataFilePath("", kind.extension, number, kJobsFolder);
    // A folder that is not empty where the file was cannot be removed as a file is.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    // The file inside matters: an empty folder could be removed by a call such as
    // std::filesystem::remove.
    std::ofstream(path + "/inside") << "x";
    EXPECT_FALSE(kind.remove(number));
    EXPECT_TRUE(Exists(path));
  }
}

}  // namespace
}  // namespace torvane
