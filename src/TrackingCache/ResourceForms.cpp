// The forms in which a node leaves the tree: in the archive, in answers to the application, and in the text dump.
#include <OrvaneKit/TrackingCache/TrackingKeys.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"
#include "src/TrackingCache/QVTrackingCollection.h"

namespace orvane {
namespace {

constexpr char kIsProxyKey[] = "isProxy";
constexpr char kIsGuidAcknowledgedKey[] = "isGuidAcknowledged";
constexpr char kIsRemovedKey[] = "isRemoved";
constexpr char kNameKey[] = "name";
constexpr char kModificationDateKey[] = "modificationDate";
constexpr char kPreviousPathKey[] = "previousPath";
constexpr char kPreviousParentGuidKey[] = "previousParentGuid";

constexpr char kAbsentText[] = "(null)";

// Gives `otherwise` for an empty text, which by default is a value that is none.
Value textOr(const std::string& text, Value otherwise = {}) { return text.empty() ? std::move(otherwise) : text; }
Value valueOr(Value value, Value otherwise) { return value.isNone() ? std::move(otherwise) : std::move(value); }
// Undoes textOr() with Null(): a null field becomes the empty text again.
std::string decodedText(const Value& field) { return field.isNull() ? "" : field.asString(); }

}  // namespace

// Restores the node's own fields but none of its links. The parent, the children and the proxies
// are connected afterwards by the reader of the archive, which has all the nodes at hand.
QVTrackingResource::QVTrackingResource(const KeyedCoder& coder)
    : _name(decodedText(coder.fields[kNameKey])),
      _guid(decodedText(coder.fields[kQVGuid])),
      _contentVersion(coder.fields[kQVContentVersion].asInteger()),
      _propertiesVersion(coder.fields[kQVPropertiesVersion].asInteger()),
      _modificationDate(coder.fields[kModificationDateKey].asDate()),
      _previousPath(decodedText(coder.fields[kPreviousPathKey])),
      _previousParentGuid(decodedText(coder.fields[kPreviousParentGuidKey])),
      _changeReceipt(decodedText(coder.fields[kQVChangeReceipt])),
      _isProxy(coder.fields[kIsProxyKey].asBool()),
      _isGuidAcknowledged(coder.fields[kIsGuidAcknowledgedKey].asBool()),
      _isRemoved(coder.fields[kIsRemovedKey].asBool()) {
  // Null leaves the member unset, which differs from an empty dictionary. The client ID below
  // likewise keeps an empty text apart from none.
  if (const Value& properties = coder.fields[kQVProperties]; !properties.isNull()) {
    _properties = properties.asDictionary();
  }
  if (const Value& clientId = coder.fields[kQVClientId]; !clientId.isNull()) _clientId = clientId.asString();
}

void QVTrackingResource::encodeWithCoder(KeyedCoder& coder, const ArchiveIndexes& indexes) const {
  // Links are written as the numbers of other nodes, so `indexes` must hold the parent, the proxy
  // and the proxied resource of every node that is encoded.
  const auto reference = [&](const QVTrackingResource* other) { return other ? Value(indexes.at(other)) : Null(); };
  coder.className = kClassName;
  coder.version = kClassVersion;
  // What is absent is written as null and not left out, because the decoding side tests these
  // fields for null. A field added here needs its counterpart in the constructor, or it is lost on
  // reading.
  coder.fields = {{kParentKey, reference(_parent)},
                  {kIsProxyKey, _isProxy},
                  {kIsGuidAcknowledgedKey, _isGuidAcknowledged},
                  {kIsRemovedKey, _isRemoved},
                  {kNameKey, textOr(_name, Null())},
                  {kQVGuid, textOr(_guid, Null())},
                  {kQVContentVersion, _contentVersion},
                  {kQVPropertiesVersion, _propertiesVersion},
                  {kQVProperties, valueOr(_properties, Null())},
                  {kModificationDateKey, _modificationDate},
                  {kQVClientId, valueOr(_clientId, Null())},
                  {kQVChangeReceipt, textOr(_changeReceipt, Null())},
                  {kProxiedResourceKey, reference(_proxiedResource)},
                  {kProxyKey, reference(_proxy)},
                  {kPreviousPathKey, textOr(_previousPath, Null())},
                  {kPreviousParentGuidKey, textOr(_previousParentGuid, Null())}};
}

std::optional<Dictionary> QVTrackingResource::changeInfo() const {
  // A node without a receipt has no change to report, and changesForResourceIncludingDescendents()
  // passes over it.
  if (_changeReceipt.empty()) return std::nullopt;
  // Absent values differ by key: a GUID or client ID becomes the text "(null)", while a parent
  // GUID, or the content version of a collection, is none. A removed resource is no longer in the
  // tree, so its location is its previous path.
  return Dictionary{{kQVChangeReceipt, _changeReceipt},
                    {kQVResourceRemoved, _isRemoved ? Value(true) : Value()},
                    {kQVContentVersion, isCollection() ? Value() : Value(_contentVersion)},
                    {kQVPropertiesVersion, _propertiesVersion},
                    {kQVGuid, textOr(_guid, kAbsentText)},
                    {kQVClientId, _clientId.value_or(kAbsentText)},
                    {kQVParentGuid, textOr(parentGuid())},
                    {kQVIsCollection, isCollection()},
                    {kQVProperties, properties()},
                    {kQVLocation, textOr(_isRemoved ? _previousPath : path())}};
}

Array QVTrackingResource::changesForResourceIncludingDescendents(bool includingDescendents) const {
  Array changes;
  // The predicate says whether to go below a node, so false leaves this resource alone in the
  // result.
  for (const QVTrackingResource* resource : subtreeOf(*this, [&](const auto&) { return includingDescendents; })) {
    if (std::optional<Dictionary> change = resource->changeInfo()) changes.emplace_back(std::move(*change));
  }
  return changes;
}

Dictionary QVTrackingResource::info() const {
  // Unlike in changeInfo(), the GUID is given as it is, even when empty. A collection shows its
  // content version once that is known; until then the value is none, and `ResourceVersion::in`
  // finds no version in such a dictionary.
  return {{kNameKey, textOr(_name, kAbsentText)},
          {kQVLocation, path()},
          {kQVGuid, _guid},
          {kQVContentVersion, isCollection() && _contentVersion == kUnknownVersion ? Value() : Value(_contentVersion)},
          {kQVPropertiesVersion, _propertiesVersion},
          {kQVProperties, properties()},
          {kQVIsCollection, isCollection()}};
}

Dictionary QVTrackingResource::dictionaryDescription() const {
  // A resource and its proxy refer to each other, so each shows the other by path; nesting their
  // descriptions would never end.
  const auto pathOf = [](const QVTrackingResource* other) { return other ? Value(other->path()) : Value(); };
  return {{kQVGuid, textOr(_guid, kAbsentText)},
          {kNameKey, textOr(_name, kAbsentText)},
          {kQVContentVersion, _contentVersion},
          {kQVPropertiesVersion, _propertiesVersion},
          {kQVProperties, valueOr(_properties, kAbsentText)},
          {kModificationDateKey, _modificationDate},
          {kQVClientId, _clientId},
          {kQVChangeReceipt, textOr(_changeReceipt)},
          {kIsGuidAcknowledgedKey, _isGuidAcknowledged},
          {kQVIsCollection, isCollection()},
          {kIsProxyKey, _isProxy},
          {kIsRemovedKey, _isRemoved},
          {kProxiedResourceKey, pathOf(_proxiedResource)},
          {kProxyKey, pathOf(_proxy)},
          {kPreviousPathKey, textOr(_previousPath, kAbsentText)},
          {kPreviousParentGuidKey, textOr(_previousParentGuid, kAbsentText)}};
}

// Written node by node and without indentation: nested dictionaries would take stack in proportion to the tree's depth,
// and indentation space in proportion to its square.
void QVTrackingResource::description(const TextSink& write) const {
  // Text is passed on once it reaches this size, so the buffer holds at most one node's text
  // beyond it, however large the tree is.
  constexpr std::size_t kPieceSize = 32 * 1024;
  std::string text;
  std::vector<const QVTrackingResource*> open;
  // `open` holds the nodes whose braces are still open, from the top down to the last one written.
  // Before a node is written, all below its parent are closed: when "/d" follows "/a/b", first "b"
  // and then "a" get their ends. A collection has two to close, its children and itself. This
  // needs each subtree to come in one run, with parents first.
  const auto closeUpTo = [&](const QVTrackingResource* parent) {
    for (; !open.empty() && open.back() != parent; open.pop_back()) {
      text += open.back()->isCollection() ? "};\n};\n" : "};\n";
    }
  };
  for (const QVTrackingResource* resource : subtreeOf(*this)) {
    // For the first node nothing is open yet, so a parent outside this subtree does no harm.
    closeUpTo(resource->_parent);
    append(text, writeTextPropertyList(textOr(resource->_name, "ResourceInfo")), " = {\n",
           writeStringsFile(resource->dictionaryDescription()));
    if (resource->isCollection()) append(text, QVTrackingCollection::kChildrenKey, " = {\n");
    open.push_back(resource);
    if (text.size() < kPieceSize) continue;
    write(text);
    text.clear();
  }
  // No open node is null, so this closes all that are left.
  closeUpTo(nullptr);
  write(text);
}

}  // namespace orvane
