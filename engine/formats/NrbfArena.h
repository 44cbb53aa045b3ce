#pragma once
// Block storage for parsed MS-NRBF graphs: a few large allocations instead of
// one per object, with addresses that never move (nodes point into each
// other and into runs of values while the stream is still being read).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace engine::nrbf {

// Objects added one at a time (default-initialised), iterated in the order
// they were added.
template <class T>
class Pool {
  struct Block {
    std::unique_ptr<T[]> Items;
    std::size_t Used = 0;
    std::size_t Capacity = 0;
  };

 public:
  template <bool bConst>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<bConst, const T&, T&>;
    using pointer = std::conditional_t<bConst, const T*, T*>;
    using Blocks = std::conditional_t<bConst, const std::vector<Block>, std::vector<Block>>;

    Iter() = default;
    Iter(Blocks* b, std::size_t block, std::size_t item) : B_(b), Block_(block), Item_(item) { Skip(); }
    reference operator*() const { return (*B_)[Block_].Items[Item_]; }
    pointer operator->() const { return &**this; }
    Iter& operator++() {
      ++Item_;
      Skip();
      return *this;
    }
    Iter operator++(int) {
      Iter old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iter& o) const { return Block_ == o.Block_ && Item_ == o.Item_; }

   private:
    void Skip() {
      while (B_ && Block_ < B_->size() && Item_ >= (*B_)[Block_].Used) {
        ++Block_;
        Item_ = 0;
      }
    }
    Blocks* B_ = nullptr;
    std::size_t Block_ = 0;
    std::size_t Item_ = 0;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  T& emplace_back() {
    if (Blocks_.empty() || Blocks_.back().Used == Blocks_.back().Capacity) {
      std::size_t cap = Blocks_.empty() ? 64 : std::min<std::size_t>(Blocks_.back().Capacity * 2, 1 << 16);
      Blocks_.push_back(Block{std::make_unique_for_overwrite<T[]>(cap), 0, cap});
    }
    ++Size_;
    Block& b = Blocks_.back();
    return b.Items[b.Used++];
  }
  std::size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }
  T& front() { return Blocks_.front().Items[0]; }
  const T& front() const { return Blocks_.front().Items[0]; }
  iterator begin() { return iterator(&Blocks_, 0, 0); }
  iterator end() { return iterator(&Blocks_, Blocks_.size(), 0); }
  const_iterator begin() const { return const_iterator(&Blocks_, 0, 0); }
  const_iterator end() const { return const_iterator(&Blocks_, Blocks_.size(), 0); }

 private:
  std::vector<Block> Blocks_;
  std::size_t Size_ = 0;
};

// Contiguous runs of default-initialised values (the members of one class
// record, the items of one array, the bytes of texts), handed out from shared
// blocks: scalars are left as they are, classes get their default state.
template <class T>
class Slab {
 public:
  std::span<T> Take(std::size_t n) {
    if (n == 0) return {};
    if (n > Left_) {
      if (n >= kBlock / 4) {
        // A run this large gets a block of its own; the current block keeps serving small runs.
        Blocks_.push_back(std::make_unique_for_overwrite<T[]>(n));
        return {Blocks_.back().get(), n};
      }
      Blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
      Next_ = Blocks_.back().get();
      Left_ = kBlock;
    }
    T* p = Next_;
    Next_ += n;
    Left_ -= n;
    return {p, n};
  }

 private:
  static constexpr std::size_t kBlock = 1 << 14;
  std::vector<std::unique_ptr<T[]>> Blocks_;
  T* Next_ = nullptr;
  std::size_t Left_ = 0;
};

}  // namespace engine::nrbf
