/*
 * Looks up handlers for messages and commands in per-class tables and runs command handlers
 * through the entry's thunk. A search starts at the table given by the virtual GetMessageMap and
 * climbs the base links until an entry matches, so a derived class overrides its bases. Plain
 * window messages go through a per-thread cache; the other kinds walk the tables on each call.
 * CCmdUI::DoUpdate enters OnCmdMsg with itself as the extra argument, and the update handler
 * changes the menu item through that object.
 */
#include "platform/ui/cmd_target.h"

#include <array>

namespace {

bool Matches(const ui::MessageEntry& entry, ui::EntryKind kind, UINT message, UINT code, UINT id) {
  if (entry.kind != kind) return false;
  switch (kind) {
    case ui::EntryKind::kMessage:
    case ui::EntryKind::kMessageReflect:
      return entry.message == message;
    case ui::EntryKind::kRegistered:
      return *entry.registered == message;
    case ui::EntryKind::kCommandReflect:
    case ui::EntryKind::kNotifyReflect:
      return entry.code == code;
    default:
      // Both ends count: a range of 100 to 102 takes 100, 101 and 102, and a single id has equal
      // ends.
      return entry.code == code && id >= entry.id_first && id <= entry.id_last;
  }
}

const ui::MessageEntry* Search(const ui::MessageMap* map, ui::EntryKind kind, UINT message, UINT code, UINT id) {
  for (; map; map = map->base ? map->base() : nullptr) {
    // Nothing counts the entries, so a table without a closing kEnd entry would be read past its
    // end.
    for (const ui::MessageEntry* entry = map->entries; entry->kind != ui::EntryKind::kEnd; ++entry) {
      if (Matches(*entry, kind, message, code, id)) return entry;
    }
  }
  return nullptr;
}

// Window messages are looked up on every dispatch: remember the answer per (class map, message).
struct CacheSlot {
  const ui::MessageMap* map = nullptr;
  UINT message = 0;
  const ui::MessageEntry* entry = nullptr;
};

const ui::MessageEntry* SearchCached(const ui::MessageMap* map, UINT message) {
  thread_local std::array<CacheSlot, 1024> cache;
  const auto hash = (reinterpret_cast<std::uintptr_t>(map) >> 4) ^ (message * 2654435761u);
  CacheSlot& slot = cache[hash % cache.size()];
  // Different pairs can share a slot, so both parts of the key are compared and a mismatch
  // overwrites the slot. A null result is stored too, which spares unhandled messages a second
  // walk.
  if (slot.map != map || slot.message != message) {
    slot = {map, message, Search(map, ui::EntryKind::kMessage, message, 0, 0)};
  }
  return slot.entry;
}

}  // namespace

const ui::MessageMap* CCmdTarget::GetThisMessageMap() {
  static const ui::MessageEntry entries[] = {{0, 0, 0, 0, ui::EntryKind::kEnd, false, nullptr, nullptr}};
  static const ui::MessageMap map = {nullptr, entries};
  return &map;
}

const ui::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const ui::MessageEntry* CCmdTarget::FindEntry(ui::EntryKind kind, UINT message, UINT code, UINT id) const {
  if (kind == ui::EntryKind::kMessage) return SearchCached(GetMessageMap(), message);
  return Search(GetMessageMap(), kind, message, code, id);
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra) {
  if (code == CN_UPDATE_COMMAND_UI) {
    const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kUpdateUI, WM_COMMAND, CN_UPDATE_COMMAND_UI, id);
    if (!entry) return FALSE;
    auto* state = static_cast<CCmdUI*>(extra);
    // Cleared first, so a handler that leaves the flag alone counts as having answered; one that
    // sets it makes this return FALSE.
    state->m_bContinueRouting = FALSE;
    entry->thunk(this, id, reinterpret_cast<LPARAM>(state));
    return !state->m_bContinueRouting;
  }
  const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kCommand, WM_COMMAND, static_cast<UINT>(code), id);
  if (!entry) return FALSE;
  entry->thunk(this, id, 0);
  return TRUE;
}

void CCmdUI::Enable(BOOL on) {
  m_bEnableChanged = TRUE;
  if (m_pMenu) EnableMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu) CheckMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(const WCHAR* text) {
  if (!m_pMenu) return;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<WCHAR*>(text);
  SetMenuItemInfoW(m_pMenu, m_nIndex, TRUE, &info);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target) { return target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this); }
