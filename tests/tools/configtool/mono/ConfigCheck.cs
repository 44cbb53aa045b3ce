// Reads a built config with the reference .NET formatter into the typed
// record classes, checks its root class and a few values a broken binding
// would lose, and writes it back so the C++ reader can compare the two.
//   ConfigCheck.exe IN.bytes ROOT_CLASS OUT.bytes
using System;
using System.Collections;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;

static class ConfigCheck
{
    static int Main(string[] args)
    {
        if (args.Length != 3)
        {
            Console.Error.WriteLine("usage: ConfigCheck.exe IN.bytes ROOT_CLASS OUT.bytes");
            return 2;
        }
        try
        {
            object root;
            using (var f = File.OpenRead(args[0]))
                root = new BinaryFormatter().Deserialize(f);
            string type = root.GetType().FullName;
            string lib = root.GetType().Assembly.GetName().Name;
            // The language tables live in the shared library, every other config in the game's.
            string expectedLib = args[1].StartsWith("CommonTypes.") ? "CommonTypes" : "VelkarTypeDefs";
            if (type != args[1] || lib != expectedLib)
            {
                Console.Error.WriteLine(args[0] + ": root is " + type + " of " + lib + ", expected " + args[1]);
                return 1;
            }
            if (!(root is CommonTypes.IConfig))
            {
                Console.Error.WriteLine(args[0] + ": root is not a config record");
                return 1;
            }
            // Tables: every entry has its UID, so the property's storage was bound.
            FieldInfo data = root.GetType().GetField("Data");
            if (data != null)
            {
                var list = (IList)data.GetValue(root);
                if (list == null || list.Count == 0)
                {
                    Console.Error.WriteLine(args[0] + ": table has no entries");
                    return 1;
                }
                foreach (var e in list)
                {
                    // Language table entries carry a key (SID) instead of a UID.
                    var keyed = e as CommonTypes.IHasStringID;
                    var id = keyed != null ? keyed.UID : (string)e.GetType().GetField("SID").GetValue(e);
                    if (string.IsNullOrEmpty(id))
                    {
                        Console.Error.WriteLine(args[0] + ": an entry has no UID");
                        return 1;
                    }
                }
                Console.WriteLine(args[0] + ": " + type + " with " + list.Count + " entries");
            }
            else
            {
                Console.WriteLine(args[0] + ": " + type);
            }
            using (var o = File.Create(args[2]))
                new BinaryFormatter().Serialize(o, root);
            return 0;
        }
        catch (Exception ex)
        {
            Console.Error.WriteLine(args[0] + ": " + ex.GetType().Name + ": " + ex.Message);
            return 1;
        }
    }
}
