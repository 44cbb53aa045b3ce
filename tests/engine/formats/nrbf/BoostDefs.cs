// The game's boost records, compiled into the library "VelkarTypeDefs", so
// Mono writes a boost config the game itself binds (the large input of the
// reader's benchmark).
using System;
using System.Collections.Generic;
using CommonTypes.GeneralTypes;

namespace VelkarTypeDefs.General
{
    public enum GunType { NONE = 0, MELEE = 1, RIFFLE = 2, MINIGUN = 3, SHOTGUN = 4, GRENADE = 5, SNIPER = 6, OTHER = 7 }
}

namespace VelkarTypeDefs.Config
{
    using VelkarTypeDefs.General;

    public enum BoostType { NONE = 0, A = 1, B = 2, C = 3, D = 4, E = 5 }

    [Serializable]
    public class BoostInfo
    {
        public string UID { get; set; }
        public BoostType Type;
        public string ImplUID;
        public int UnlockLevel;
        public int MaxAmount;
        public bool bSkill;
        public int Weight;
        public List<GunType> WeaponType;
        public List<float> FVals;
        public List<string> SVals;
    }

    [Serializable]
    public class BoostConfig : ListOfEntriesWithStringID<BoostInfo>
    {
    }
}
