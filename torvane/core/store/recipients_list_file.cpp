/*
 * Stores the settings of recipients lists through the shared entity functions. The kFields table
 * names the keys and defaults for both directions, and kList ties it to the file extension, the
 * section and the number member. The list's source is not opened here.
 */
#include "torvane/core/store/recipients_list_file.h"

#include "torvane/core/store/entity_file.h"

namespace torvane {
namespace {

using Field = detail::RecordField<RecipientsListSettings>;
using R = RecipientsListSettings;

// In the order the file holds them. The type is not bounded: a type outside 0 to 3 is a list that reads nothing.
constexpr Field kFields[] = {
    detail::Text("RcptlistName", &R::RcptlistName),
    detail::Number("RcptlistType", &R::RcptlistType, kListTextFile),
    detail::Text("Description", &R::Description),
    detail::Text("TargetFile", &R::TargetFile),
    detail::Text("ConnectString", &R::ConnectString),
    detail::Text("Delimiter", &R::Delimiter, ","),
    detail::Flag("HasHeader", &R::HasHeader, 1),
    detail::Flag("IsSQL", &R::IsSQL, 0),
    detail::Text("Table", &R::Table),
    detail::Text("SQL", &R::SQL),
    detail::Text("FieldEmail", &R::FieldEmail),
    detail::Text("FieldName", &R::FieldName),
};

// Bound to the settings type, so the members that describe an open source are outside its reach.
constexpr detail::EntityKind<RecipientsListSettings> kList{
    .extension = ".lst",
    .section = "RecipientsList",
    .read_section = "RecipientsList",
    .number_key = "RcptlistNo",
    .number = &R::RcptlistNo,
    .fields = kFields,
    .read_more = nullptr,
    .write_more = nullptr,
};

}  // namespace

// A RecipientsListRecord can be passed too, as it derives from the settings; just that part is
// written.
int SaveRecipientsList(RecipientsListSettings& list) { return detail::SaveEntity(kList, list); }

int LoadRecipientsList(int list_no, RecipientsListSettings* list) { return detail::LoadEntity(kList, list_no, list); }

// The element type is named because it differs from the one kList describes: each entry is a full
// record whose settings are filled.
int ListRecipientsLists(std::vector<RecipientsListRecord>* lists) {
  return detail::ListEntities<RecipientsListRecord>(kList, lists);
}

bool DeleteRecipientsList(int list_no) { return detail::DeleteEntityFile(list_no, kList.extension); }

}  // namespace torvane
