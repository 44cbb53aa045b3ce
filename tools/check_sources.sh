#!/usr/bin/env bash
# Source checks that the compiler cannot make.
#
# Owning captures inside co_await: GCC 12 (Debian's compiler) destroys a
# closure created inside a co_await expression twice when the task suspends
# there, which corrupts whatever the closure owned. A lambda inside a
# co_await expression may capture by reference only ([&], [this], [&x],
# [&r = x]); anything else ([x], [=], [x = ...], [*this]) is reported. Name
# the awaitable first instead (see engine/loop/Task.h). A line holding
# "check_sources: allow" is skipped (for code that shows the refusal on
# purpose).
#
# Usage: tools/check_sources.sh [FILE...]   (default: engine game tools app tests)
# The checker tests itself on known snippets before it reads the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -eq 0 ]; then
  mapfile -t files < <(find engine game tools app tests -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) | sort)
else
  files=("$@")
fi

exec perl -e '
use strict;
use warnings;

# Comments and literals become spaces (newlines kept, so lines still count).
sub blank { my ($s) = @_; $s =~ s/[^\n]/ /g; return $s; }
sub strip {
  my ($t) = @_;
  $t =~ s{
      (//[^\n]*)
    | (/\*.*?\*/)
    | (R"([^(\s]*)\(.*?\)\4")
    | ("(?:\\.|[^"\\\n])*")
    | (\x27(?:\\.|[^\x27\\\n])*\x27)
  }{blank($&)}gsex;
  return $t;
}

# The end of the full expression that starts at $i: a ";" or "{" outside
# brackets, or the bracket that closes an enclosing one.
sub expression_end {
  my ($t, $i) = @_;
  my $depth = 0;
  for (; $i < length $t; ++$i) {
    my $c = substr($t, $i, 1);
    if ($c eq "(" || $c eq "[" || $c eq "{") {
      ++$depth;
    } elsif ($c eq ")" || $c eq "]" || $c eq "}") {
      return $i if --$depth < 0;
    } elsif ($c eq ";" && $depth == 0) {
      return $i;
    }
  }
  return $i;
}

sub matching {
  my ($t, $i) = @_;  # $i at an opening bracket
  my $depth = 0;
  for (; $i < length $t; ++$i) {
    my $c = substr($t, $i, 1);
    ++$depth if $c =~ /[\(\[\{]/;
    return $i if $c =~ /[\)\]\}]/ && --$depth == 0;
  }
  return -1;
}

sub safe_capture {
  my ($c) = @_;
  $c =~ s/^\s+|\s+$//g;
  return 1 if $c eq "" || $c eq "&" || $c eq "this";
  return 1 if $c =~ /^&\s*(\.\.\.\s*)?[A-Za-z_]\w*(\s*\.\.\.)?$/;  # &x, &...xs
  return 1 if $c =~ /^&\s*[A-Za-z_]\w*\s*=/;                       # &r = x
  return 0;
}

sub captures {
  my ($list) = @_;
  my (@out, $cur, $depth);
  ($cur, $depth) = ("", 0);
  for my $c (split //, $list) {
    if ($c eq "," && $depth == 0) { push @out, $cur; $cur = ""; next; }
    ++$depth if $c =~ /[\(\[\{<]/;
    --$depth if $c =~ /[\)\]\}>]/;
    $cur .= $c;
  }
  push @out, $cur;
  return @out;
}

# Findings in one text: [line, capture list].
sub check_text {
  my ($orig) = @_;
  my $t = strip($orig);
  my @lines = split /\n/, $orig, -1;
  my @found;
  while ($t =~ /\bco_await\b/g) {
    my $start = pos($t);
    my $line = () = substr($t, 0, $start) =~ /\n/g;
    next if ($lines[$line] // "") =~ /check_sources: allow/;
    my $end = expression_end($t, $start);
    for (my $i = $start; $i < $end; ++$i) {
      next unless substr($t, $i, 1) eq "[";
      my $before = substr($t, $start, $i - $start);
      next unless $before =~ /(^|[\(,=\{\};:\?!&\|\^~\+\-\*\/%<>]|\breturn)\s*$/;
      my $close = matching($t, $i);
      last if $close < 0;
      my $after = substr($t, $close + 1, 40);
      next unless $after =~ /^\s*(\(|\{|<|mutable\b|constexpr\b|noexcept\b|->)/;
      my $list = substr($t, $i + 1, $close - $i - 1);
      my @bad = grep { !safe_capture($_) } captures($list);
      if (@bad) {
        my $at = () = substr($t, 0, $i) =~ /\n/g;
        push @found, [$at + 1, $list];
      }
      $i = $close;
    }
  }
  return @found;
}

sub self_test {
  my @bad = (
    q{co_await WaitUntil([target] { return !target; });},
    q{co_await engine::WaitUntil(
        [=] { return done; });},
    q{co_await Load(name, [x = std::move(y)](int) { use(x); });},
    q{co_await Run([*this] { Go(); });},
    q{if (co_await Ask([&a, b] { return a + b; })) {}},
    q{co_await F([&](auto v) { return v; }, [p]() mutable { p.reset(); });},
  );
  my @good = (
    q{co_await WaitUntil([this] { return _request.IsDone(); });},
    q{co_await WaitUntil([&future] { return future.valid(); });},
    q{co_await WaitUntil([&, this] { return a[i] > 0; });},
    q{co_await Load(items[index], &r);},
    q{engine::WaitUntil answered([request] { return request.IsDone(); });
      co_await answered;},
    q{co_await Run([] { return 1; });},
    q{co_await Say("[x] { }"); // [y] { }},
    q{co_await WaitUntil([&r = holder.Get()] { return r.Ok(); });},
    q{co_await WaitUntil([x] { return x; });  // check_sources: allow},
  );
  my $ok = 1;
  for (@bad) { if (!check_text($_)) { print STDERR "check_sources self-test: missed: $_\n"; $ok = 0; } }
  for (@good) { if (check_text($_)) { print STDERR "check_sources self-test: wrongly reported: $_\n"; $ok = 0; } }
  exit 2 unless $ok;
}

self_test();
my $failed = 0;
for my $file (@ARGV) {
  open(my $fh, "<", $file) or die "cannot read $file: $!\n";
  local $/;
  my $text = <$fh>;
  close $fh;
  for my $f (check_text($text)) {
    print STDERR "$file:$f->[0]: a lambda that owns its captures [$f->[1]] inside a co_await expression (GCC 12 destroys it twice); capture by reference or name the awaitable first\n";
    $failed = 1;
  }
}
exit $failed;
' "${files[@]}"
