// Interoperability peer for the game's MS-NRBF reader and writer, run with
// Mono's BinaryFormatter.
//   Program.exe write DIR          writes table.bin and primitives.bin
//   Program.exe check KIND FILE    reads FILE (KIND table or primitives) and
//                                  exits 0 when it equals the expected record
//   Program.exe dump FILE          prints the record in FILE
//   Program.exe boosts N FILE      writes a boost config of N generated
//                                  records in the game's own classes
//   Program.exe time FILE RUNS     deserialises FILE (from memory) RUNS times
//                                  and prints the time of each run
// The expected records are built here and, value for value, by the C++ tests.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using NrbfTest.Common;
using NrbfTest.Defs;
using VelkarTypeDefs.Config;
using VelkarTypeDefs.General;

static class Program
{
    static ItemTable BuildTable()
    {
        var t = new ItemTable();
        t.Name = "Table \u00fc \u65e5\u672c \U0001F600";
        t.Data = new List<Item>();
        // Built at run time, so every use below is one shared string object.
        string shared = string.Concat("shared-", "id");
        Kind[] kinds = { Kind.NONE, Kind.A, Kind.B, Kind.BIG, Kind.NEG };
        for (int i = 0; i < 12; i++)
        {
            var it = new Item();
            it.UID = "item" + i;
            if (i == 5) it.UID = new string('x', 200) + "\u00e9";
            if (i == 6) it.UID = new string('y', 20000);
            it.Kind = kinds[i % 5];
            it.Weight = i * 0.25f - 1f;
            it.bFlag = i % 2 == 0;
            it.Tags = new List<string> { shared, "t" + i, null, "" };
            it.Counts = i % 3 == 0 ? null : new List<int> { i, -i, int.MaxValue, int.MinValue };
            it.Values = i == 1 ? new List<float> { 1.5f, float.MaxValue, float.Epsilon, -0.0f } : new List<float>();
            it.Kinds = new List<Kind> { Kind.NEG, Kind.BIG, kinds[i % 5] };
            it.Range = i % 4 == 1 ? null : new IntPair { I1 = i, I2 = i * 10 };
            t.Data.Add(it);
        }
        t.Data.Add(null);
        t.Data.Add(t.Data[0]);
        t.Pairs = new List<IntPair> { new IntPair { I1 = 1, I2 = 2 }, null, new IntPair { I1 = int.MinValue, I2 = int.MaxValue } };
        return t;
    }

    static AllPrimitives BuildPrimitives()
    {
        return new AllPrimitives
        {
            Bool = true, U8 = 255, I8 = -128, Ch = '\u20ac', I16 = short.MinValue, U16 = ushort.MaxValue,
            I32 = int.MinValue, U32 = uint.MaxValue, I64 = long.MinValue, U64 = ulong.MaxValue,
            F32 = -1.25f, F64 = 0.1, Dec = 12345.6789m,
            When = new DateTime(2024, 2, 29, 13, 45, 10, DateTimeKind.Utc),
            Span = TimeSpan.FromSeconds(-90.5),
            Text = "line1\nline2 \"q\" \u2713", Nothing = null,
        };
    }

    // A large boost config: every behaviour code, weapon lists, value lists
    // and texts, varied by index so no two records are alike.
    static BoostConfig BuildBoosts(int count)
    {
        string[] impls = { "AS", "BDMG", "BDistance", "BRicochet", "BSize", "BSpawnBoost", "BSpeed", "GFire", "GFireMF", "GFR",
                           "HDOT", "HDeltaHPMF", "HHeal", "HMaxHP", "HPunch", "HSpeed", "HXP", "NewBoost", "SpawnObject" };
        var c = new BoostConfig();
        c.Data = new List<BoostInfo>();
        for (int i = 0; i < count; i++)
        {
            var b = new BoostInfo();
            string impl = impls[i % impls.Length];
            b.UID = "Skill_" + impl + "_" + i.ToString(CultureInfo.InvariantCulture);
            b.Type = (BoostType)(i % 6);
            b.ImplUID = impl;
            b.UnlockLevel = i % 10;
            b.MaxAmount = 1 + i % 3;
            b.bSkill = i % 2 == 1;
            b.Weight = (i * 37) % 101;
            b.WeaponType = new List<GunType>();
            for (int w = 0; w < i % 6; w++) b.WeaponType.Add((GunType)(1 + (i + w) % 7));
            b.FVals = new List<float> { -1f };
            for (int f = 0; f < 3 + i % 7; f++) b.FVals.Add(f * 0.25f + i * 0.001f);
            b.SVals = new List<string>();
            for (int t = 0; t < i % 3; t++) b.SVals.Add("Hit_" + impl + "_" + (i + t).ToString(CultureInfo.InvariantCulture));
            c.Data.Add(b);
        }
        return c;
    }

    static object Build(string kind)
    {
        if (kind == "table") return BuildTable();
        if (kind == "primitives") return BuildPrimitives();
        throw new ArgumentException("unknown kind " + kind);
    }

    // A canonical text of any record graph: fields sorted by name, exact numbers.
    static void Dump(object o, StringBuilder sb, int depth)
    {
        if (depth > 50) throw new InvalidOperationException("too deep");
        if (o == null) { sb.Append("null"); return; }
        var type = o.GetType();
        if (o is string) { sb.Append('"').Append(((string)o).Replace("\\", "\\\\").Replace("\"", "\\\"").Replace("\n", "\\n")).Append('"'); return; }
        if (o is float) { sb.Append(BitConverter.ToInt32(BitConverter.GetBytes((float)o), 0).ToString("X8")); return; }
        if (o is double) { sb.Append(BitConverter.DoubleToInt64Bits((double)o).ToString("X16")); return; }
        if (o is decimal) { sb.Append(((decimal)o).ToString(CultureInfo.InvariantCulture)).Append('m'); return; }
        if (o is DateTime) { var d = (DateTime)o; sb.Append(d.Ticks).Append('/').Append(d.Kind); return; }
        if (o is TimeSpan) { sb.Append(((TimeSpan)o).Ticks).Append("ts"); return; }
        if (o is char) { sb.Append("c").Append((int)(char)o); return; }
        if (type.IsEnum) { sb.Append(type.Name).Append('(').Append(Convert.ToInt64(o)).Append(')'); return; }
        if (type.IsPrimitive) { sb.Append(Convert.ToString(o, CultureInfo.InvariantCulture)); return; }
        if (o is IDictionary)
        {
            sb.Append('{');
            foreach (DictionaryEntry e in (IDictionary)o) { Dump(e.Key, sb, depth + 1); sb.Append(':'); Dump(e.Value, sb, depth + 1); sb.Append(','); }
            sb.Append('}');
            return;
        }
        if (o is IList)
        {
            sb.Append('[');
            foreach (var e in (IList)o) { Dump(e, sb, depth + 1); sb.Append(','); }
            sb.Append(']');
            return;
        }
        sb.Append(type.FullName).Append('{');
        var fields = new List<FieldInfo>();
        for (var t = type; t != null && t != typeof(object); t = t.BaseType)
            fields.AddRange(t.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly));
        foreach (var f in fields.OrderBy(f => f.Name, StringComparer.Ordinal))
        {
            sb.Append(f.Name).Append('=');
            Dump(f.GetValue(o), sb, depth + 1);
            sb.Append(';');
        }
        sb.Append('}');
    }

    static string Dump(object o)
    {
        var sb = new StringBuilder();
        Dump(o, sb, 0);
        return sb.ToString();
    }

    static object Read(string file)
    {
        using (var f = File.OpenRead(file)) return new BinaryFormatter().Deserialize(f);
    }

    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write")
            {
                foreach (var kind in new[] { "table", "primitives" })
                    using (var f = File.Create(Path.Combine(args[1], kind + ".bin")))
                        new BinaryFormatter().Serialize(f, Build(kind));
                return 0;
            }
            if (args.Length == 3 && args[0] == "check")
            {
                string got = Dump(Read(args[2]));
                string want = Dump(Build(args[1]));
                if (got == want) { Console.WriteLine("OK"); return 0; }
                Console.WriteLine("MISMATCH");
                Console.WriteLine("got:  " + got);
                Console.WriteLine("want: " + want);
                return 1;
            }
            if (args.Length == 3 && args[0] == "boosts")
            {
                using (var f = File.Create(args[2]))
                    new BinaryFormatter().Serialize(f, BuildBoosts(int.Parse(args[1], CultureInfo.InvariantCulture)));
                return 0;
            }
            if (args.Length == 3 && args[0] == "time")
            {
                byte[] bytes = File.ReadAllBytes(args[1]);
                int runs = int.Parse(args[2], CultureInfo.InvariantCulture);
                for (int r = 0; r < runs; r++)
                {
                    var watch = System.Diagnostics.Stopwatch.StartNew();
                    object o = new BinaryFormatter().Deserialize(new MemoryStream(bytes));
                    watch.Stop();
                    GC.KeepAlive(o);
                    Console.WriteLine("run " + r + ": " + watch.Elapsed.TotalMilliseconds.ToString("F1", CultureInfo.InvariantCulture) + " ms");
                }
                return 0;
            }
            if (args.Length == 2 && args[0] == "dump")
            {
                Console.WriteLine(Dump(Read(args[1])));
                return 0;
            }
        }
        catch (Exception e)
        {
            Console.WriteLine("ERROR " + e.GetType().Name + ": " + e.Message);
            return 2;
        }
        Console.WriteLine("usage: write DIR | check KIND FILE | dump FILE | boosts N FILE | time FILE RUNS");
        return 64;
    }
}
