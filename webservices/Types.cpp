/*
 * Maps the kinds of Value to their two type numbers and back through one constant table, which the
 * three public functions search from the top.
 */
#include <algorithm>
#include <span>

#include <OrvaneKit/webservices/Types.h>

namespace orvane {
namespace {

using Kind = Value::Kind;

struct TypeRow {
  Kind kind;
  ZRTypeID type;
  QV_WSTypeID carriedAs;
};

/// It has a row for every kind.
std::span<const TypeRow> QV_getTypeTable() {
  // Static, because the span and the references that rowOf answers point into it.
  static constexpr TypeRow kRows[] = {
      {Kind::none, ZRTypeID::none, QV_WSTypeID::unknown},
      {Kind::null, ZRTypeID::null, QV_WSTypeID::null},
      {Kind::boolean, ZRTypeID::boolean, QV_WSTypeID::boolean},
      {Kind::integer, ZRTypeID::number, QV_WSTypeID::integer},
      {Kind::real, ZRTypeID::number, QV_WSTypeID::real},
      {Kind::string, ZRTypeID::string, QV_WSTypeID::string},
      {Kind::date, ZRTypeID::date, QV_WSTypeID::date},
      {Kind::data, ZRTypeID::data, QV_WSTypeID::data},
      {Kind::url, ZRTypeID::url, QV_WSTypeID::unknown},
      {Kind::array, ZRTypeID::array, QV_WSTypeID::array},
      {Kind::set, ZRTypeID::set, QV_WSTypeID::unknown},
      {Kind::dictionary, ZRTypeID::dictionary, QV_WSTypeID::dictionary},
      {Kind::object, ZRTypeID::object, QV_WSTypeID::unknown},
  };
  return kRows;
}

// The result of the search is dereferenced unchecked, so a new kind of Value needs a row in the
// table first.
const TypeRow& rowOf(const Value& value) { return *std::ranges::find(QV_getTypeTable(), value.kind(), &TypeRow::kind); }

}  // namespace

ZRTypeID typeIDOf(const Value& value) { return rowOf(value).type; }

QV_WSTypeID QV_WSGetQV_WSTypeIDFromZRType(const Value& value) { return rowOf(value).carriedAs; }

// The first matching row wins, so the order of rows matters: `unknown` stands in four of them and
// gives `none`, because that row comes before url, set and object.
ZRTypeID QV_WSGetZRTypeIDFromQV_WSTypeID(QV_WSTypeID type) {
  for (const TypeRow& row : QV_getTypeTable()) {
    if (row.carriedAs == type) return row.type;
  }
  return ZRTypeID::none;
}

}  // namespace orvane
