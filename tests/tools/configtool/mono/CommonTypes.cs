// The shared records of the config files, compiled into the library
// "CommonTypes" under the class names the files carry.
using System;
using System.Collections.Generic;

namespace CommonTypes
{
    public interface IConfig { }

    public interface IHasStringID
    {
        string UID { get; }
    }
}

namespace CommonTypes.GeneralTypes
{
    [Serializable]
    public class IntInt
    {
        public int I1;
        public int I2;
    }

    [Serializable]
    public class FloatPair
    {
        public float F1;
        public float F2;
    }

    [Serializable]
    public class StrInt
    {
        public string S;
        public int I;
    }

    [Serializable]
    public class StrPair
    {
        public string Str1;
        public string Str2;
    }

    [Serializable]
    public class FloatString
    {
        public float F;
        public string S;
    }

    // A config table keyed by UID; the derived tables inherit Data.
    [Serializable]
    public class ListOfEntriesWithStringID<T> where T : CommonTypes.IHasStringID
    {
        public List<T> Data;

        public virtual T Get(string uid)
        {
            if (string.IsNullOrEmpty(uid) || Data == null) return default(T);
            foreach (var e in Data)
                if (e != null && e.UID == uid) return e;
            return default(T);
        }
    }
}

namespace CommonTypes.Config
{
    [Serializable]
    public class LocaleEntry
    {
        public string SID;
        public string LString;
    }

    [Serializable]
    public class LocaleData : CommonTypes.IConfig
    {
        public string LanguageCode;
        public List<LocaleEntry> Data;
    }

    [Serializable]
    public class ConfigMeta
    {
        public string name;
        public string md5;
    }
}
