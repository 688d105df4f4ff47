// Recipients lists: one ".lst" ini file per list, named by its number, in the data folder's jobs folder. The record
// also carries the state of the list's source while the recipient-list reader has it open.
#pragma once

#include "torvane/core/recipients/ado_database.h"
#include "torvane/core/recipients/delimited_reader.h"

#include <memory>
#include <string>
#include <vector>

namespace torvane {

enum RecipientsListType : int {
  kListTextFile = 0,  // delimited text file
  kListAccess = 1,
  kListExcel = 2,
  kListDatabase = 3,  // any other source, through its connection string
};

// What a list's file holds, section [RecipientsList].
struct RecipientsListSettings {
  int RcptlistNo = 0;
  std::string RcptlistName;
  int RcptlistType = kListTextFile;
  std::string Description;
  std::string TargetFile;     // the text, Access or Excel file
  std::string ConnectString;  // how a database source is opened
  std::string Delimiter = ",";
  int IsSQL = 0;  // 1: the user typed SQL; 0: it was formed from Table
  std::string Table;
  std::string SQL;  // always run to open a database source
  int HasHeader = 1;  // 1: the text file's first line names the columns
  std::string FieldEmail;
  std::string FieldName;

  bool operator==(const RecipientsListSettings&) const = default;
};

// A list with the state of its opened source. Move-only: an open source has one owner. Destroying it closes the text
// file and the database objects.
struct RecipientsListRecord : RecipientsListSettings {
  int total = 0;  // recipients the last open reported
  std::string current_address;
  std::string current_name;
  std::vector<std::string> column_names;
  std::vector<std::string> values;  // of the current record, parallel to column_names
  std::vector<int> column_kinds;    // parallel to column_names
  std::vector<size_t> address_columns;  // the columns FieldEmail and FieldName name (any case), as of the open
  std::vector<size_t> name_columns;
  std::unique_ptr<ADO::CADODatabase> database;
  std::unique_ptr<ADO::CADORecordset> recordset;  // declared after database: closed before it
  TextSourceRecord text_source;
};

// As SaveAccount, LoadAccount and ListAccounts, for ".lst" files and their RcptlistNo. A load fills only the
// settings; the source state stays as it was.
int SaveRecipientsList(RecipientsListSettings& list);
int LoadRecipientsList(int list_no, RecipientsListSettings* list = nullptr);
int ListRecipientsLists(std::vector<RecipientsListRecord>* lists = nullptr);
// As DeleteAccount; the list's source (text file, database) stays.
bool DeleteRecipientsList(int list_no);

}  // namespace torvane
