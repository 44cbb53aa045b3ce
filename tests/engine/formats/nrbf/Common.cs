// Shared test records, compiled into the library "NrbfTestCommon" (the role
// the shared pairs and the keyed table play for the game's configs).
using System;
using System.Collections.Generic;

namespace NrbfTest.Common
{
    [Serializable]
    public class IntPair
    {
        public int I1;
        public int I2;
    }

    // A generic base whose public list the derived tables inherit.
    [Serializable]
    public class EntryTable<T>
    {
        public List<T> Data;
    }
}
