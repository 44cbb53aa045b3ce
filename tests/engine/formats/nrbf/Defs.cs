// Test records compiled into the library "NrbfTestDefs".
using System;
using System.Collections.Generic;
using NrbfTest.Common;

namespace NrbfTest.Defs
{
    public enum Kind { NONE = 0, A = 1, B = 2, BIG = 1000, NEG = -5 }

    [Serializable]
    public class Item
    {
        public string UID { get; set; }
        public Kind Kind;
        public float Weight;
        public bool bFlag;
        public List<string> Tags;
        public List<int> Counts;
        public List<float> Values;
        public List<Kind> Kinds;
        public IntPair Range;
    }

    [Serializable]
    public class ItemTable : EntryTable<Item>
    {
        public SortedDictionary<Kind, List<Item>> Table;
        public string Name;
        public List<IntPair> Pairs;
    }

    [Serializable]
    public class AllPrimitives
    {
        public bool Bool;
        public byte U8;
        public sbyte I8;
        public char Ch;
        public short I16;
        public ushort U16;
        public int I32;
        public uint U32;
        public long I64;
        public ulong U64;
        public float F32;
        public double F64;
        public decimal Dec;
        public DateTime When;
        public TimeSpan Span;
        public string Text;
        public string Nothing;
    }
}
