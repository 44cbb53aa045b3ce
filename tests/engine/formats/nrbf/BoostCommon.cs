// The game's generic config table, compiled into the library "CommonTypes"
// (the records of BoostDefs.cs derive from it).
using System;
using System.Collections.Generic;

namespace CommonTypes.GeneralTypes
{
    [Serializable]
    public class ListOfEntriesWithStringID<T>
    {
        public List<T> Data;
    }
}
