/*
 * Maps transfer encodings, header field names and media types to factories for the objects that
 * handle them. Lookups ignore case and copy the entry out under a shared lock, so factories run
 * with the lock released. A name without a factory gets the plain base class, so the Create
 * methods do not return null for an unknown name. Field coders also exist as one shared instance
 * per registration, which SharedFieldCoder hands out by reference.
 */
#include "velnor/mime/coder_registry.h"

#include "velnor/mime/mime_body.h"
#include "velnor/mime/mime_code_7bit.h"
#include "velnor/mime/mime_code_base64.h"
#include "velnor/mime/mime_code_qp.h"
#include "velnor/mime/mime_code_uuencode.h"
#include "velnor/text_util.h"

#include <algorithm>
#include <mutex>

namespace velnor {

namespace {

template <class Coder, class Base>
std::unique_ptr<Base> Make() {
  return std::make_unique<Coder>();
}

// Make passes no constructor arguments, so base64 needs a factory of its own.
std::unique_ptr<CMimeCodeBase> MakeBase64() { return std::make_unique<CMimeCodeBase64>(true); }

}  // namespace

CMimeCoderRegistry::CMimeCoderRegistry() {
  // Each registration goes to the front, so the lists read in reverse of this order; names never repeat here.
  RegisterContentCoder("quoted-printable", Make<CMimeCodeQP, CMimeCodeBase>);
  RegisterContentCoder("base64", MakeBase64);
  RegisterContentCoder("uuencode", Make<CMimeCodeUUEncode, CMimeCodeBase>);
  for (const char* name : {"Subject", "Comments", "Content-Description"})
    RegisterFieldCoder(name, Make<CFieldCodeText, CFieldCodeBase>);
  for (const char* name : {"From", "To", "Resent-To", "Cc", "Resent-Cc", "Bcc", "Resent-Bcc", "Reply-To",
                           "Resent-Reply-To"})
    RegisterFieldCoder(name, Make<CFieldCodeAddress, CFieldCodeBase>);
  for (const char* name : {"Content-Type", "Content-Disposition"})
    RegisterFieldCoder(name, Make<CFieldCodeParameter, CFieldCodeBase>);
}

CMimeCoderRegistry& CMimeCoderRegistry::Instance() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static CMimeCoderRegistry& registry = *new CMimeCoderRegistry;
  return registry;
}

template <class Entry>
void CMimeCoderRegistry::Register(List<Entry>& list, std::string_view name, Entry entry) {
  std::unique_lock guard(lock_);
  // Registering "BASE64" replaces an existing "base64" entry, so a name has at most one entry.
  std::erase_if(list, [name](const auto& pair) { return EqualsNoCase(pair.first, name); });
  list.emplace(list.begin(), std::string(name), entry);
}

template <class Entry>
Entry CMimeCoderRegistry::Find(const List<Entry>& list, std::string_view name) const {
  std::shared_lock guard(lock_);
  auto it = std::find_if(list.begin(), list.end(), [name](const auto& pair) { return EqualsNoCase(pair.first, name); });
  // The value-initialized entry holds null pointers, which the callers test to choose their
  // fallback.
  return it == list.end() ? Entry{} : it->second;
}

void CMimeCoderRegistry::RegisterContentCoder(std::string_view name, ContentFactory factory) {
  Register(content_, name, factory);
}

void CMimeCoderRegistry::RegisterFieldCoder(std::string_view name, FieldFactory factory) {
  // The shared coder is made now; a replaced one is kept, as other threads may be encoding with it.
  std::unique_ptr<CFieldCodeBase> shared = factory ? factory() : nullptr;
  // A null factory leaves both pointers null, which puts the name back on the base coder.
  FieldCoders coders{factory, shared.get()};
  if (shared) {
    // The registry takes ownership before Register publishes the raw pointer. This guard has to
    // end first, because Register locks lock_ itself.
    std::unique_lock guard(lock_);
    shared_field_coders_.push_back(std::move(shared));
  }
  Register(fields_, name, coders);
}

std::unique_ptr<CMimeCodeBase> CMimeCoderRegistry::CreateContentCoder(std::string_view encoding) const {
  // An empty encoding is looked up as "7bit", which the constructor does not register; without a
  // registration the base coder is returned.
  ContentFactory factory = Find(content_, encoding.empty() ? "7bit" : encoding);
  return factory ? factory() : std::make_unique<CMimeCodeBase>();
}

std::unique_ptr<CFieldCodeBase> CMimeCoderRegistry::CreateFieldCoder(std::string_view field_name) const {
  FieldFactory factory = Find(fields_, field_name).make;
  return factory ? factory() : std::make_unique<CFieldCodeBase>();
}

const CFieldCodeBase& CMimeCoderRegistry::SharedFieldCoder(std::string_view field_name) const {
  const CFieldCodeBase* shared = Find(fields_, field_name).shared;
  // The reference stays valid after the lock is released, since replaced coders are kept and the
  // fallback is a member of the registry.
  return shared ? *shared : base_field_coder_;
}

std::unique_ptr<CMime::CMimeBody> CMimeCoderRegistry::CreatePart(std::string_view media_type) const {
  // A part without a media type is treated as "text".
  PartFactory factory = Find(parts_, media_type.empty() ? "text" : media_type);
  return factory ? factory() : std::make_unique<CMime::CMimeBody>();
}

void RegisterSevenBitCoders() {
  static std::once_flag once;
  // Later calls do nothing, so they do not overwrite a coder registered under these names after
  // the first call.
  std::call_once(once, [] {
    CMimeCoderRegistry& registry = CMimeCoderRegistry::Instance();
    registry.RegisterContentCoder("7bit", Make<CMimeCode7bit, CMimeCodeBase>);
    registry.RegisterContentCoder("8bit", Make<CMimeCode7bit, CMimeCodeBase>);
  });
}

}  // namespace velnor
