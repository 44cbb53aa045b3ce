#pragma once
// Builds config tables from record literals for the rule tests.
#include <memory>
#include <utility>

template <class Table, class Record>
void AddEntry(Table& table, Record record) {
  table.Add(std::make_shared<Record>(std::move(record)));
}
