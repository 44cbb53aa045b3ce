// The config records, compiled into the library "VelkarTypeDefs" with the
// namespaces and member names the config files carry.
using System;
using System.Collections.Generic;
using CommonTypes;
using CommonTypes.GeneralTypes;

namespace VelkarTypeDefs.General.Resource
{
    public enum ResType { NONE = 0, SOFT = 1, HARD = 2, XP = 3, RATING = 4, ADS_FREE = 5, REVIVE = 6 }

    [Serializable]
    public class Resource
    {
        public ResType Type;
        public int Amount;
        public int MaxAmount;
    }

    [Serializable]
    public class ResourceList
    {
        public List<Resource> Data;
    }
}

namespace VelkarTypeDefs.General
{
    using VelkarTypeDefs.General.Resource;

    public enum Rarity { NONE = 0, COMMON = 1, UNCOMMON = 2, RARE = 3, EPIC = 4, LEGENDARY = 5, UNIQUE = 6, OTHER = 7 }
    public enum GunType { NONE = 0, MELEE = 1, RIFFLE = 2, MINIGUN = 3, SHOTGUN = 4, GRENADE = 5, SNIPER = 6, OTHER = 7 }
    public enum EBrawlType { ROAYLE = 0, DEATHMATCH = 1, OTHER = 2, ONBOARDING = 3 }

    [Serializable]
    public class Requirements
    {
        public Resource.Resource Cost;
        public int UnlockLevel;
        public List<string> Additional;
    }

    [Serializable]
    public class Reward
    {
        public List<Resource.Resource> Ress;
        public List<string> Heroes;
        public List<string> Guns;
        public List<string> Hats;
        public List<int> Boxes;
    }
}

namespace VelkarTypeDefs.Config
{
    using VelkarTypeDefs.General;
    using VelkarTypeDefs.General.Resource;

    public enum BoostType { NONE = 0, A = 1, B = 2, C = 3, D = 4, E = 5 }

    [Serializable]
    public class HeroInfo : IHasStringID
    {
        public string UID { get; set; }
        public Rarity Rarity;
        public float Health;
        public float Speed;
        public List<string> Boosts;
        public Requirements Requirements;
    }

    [Serializable]
    public class HeroConfig : ListOfEntriesWithStringID<HeroInfo>, IConfig
    {
        public SortedDictionary<Rarity, List<HeroInfo>> HeroTable;
    }

    [Serializable]
    public class GunInfo : IHasStringID
    {
        public string UID { get; set; }
        public GunType Type;
        public Rarity Rarity;
        public string BulletUID;
        public float FireRate;
        public List<string> Boosts;
        public Requirements Requirements;
    }

    [Serializable]
    public class GunConfig : ListOfEntriesWithStringID<GunInfo>, IConfig
    {
        public SortedDictionary<GunType, List<GunInfo>> GunsTable;
    }

    [Serializable]
    public class BulletInfo : IHasStringID
    {
        public string UID { get; set; }
        public float Damage;
        public float Speed;
        public float Distance;
        public float Radius;
    }

    [Serializable]
    public class BulletConfig : ListOfEntriesWithStringID<BulletInfo>, IConfig { }

    [Serializable]
    public class BoostInfo : IHasStringID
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
    public class BoostConfig : ListOfEntriesWithStringID<BoostInfo>, IConfig { }

    [Serializable]
    public class RarityCoefs
    {
        public Rarity R;
        public float MFCoef;
        public ResType CurrencyType;
        public float A;
        public float B;
        public float C;
    }

    [Serializable]
    public class UpgradeInfo
    {
        public List<RarityCoefs> CostCoef = new List<RarityCoefs>();
    }

    [Serializable]
    public class UpgradeConfig : IConfig
    {
        public UpgradeInfo HeroUpgrades;
        public UpgradeInfo WeaponUpgrades;
        public UpgradeInfo HatUpgrades;
    }

    [Serializable]
    public class ExperienceInfo
    {
        public float Step;
        public float Amount;
        public float RespawnTime;
    }

    [Serializable]
    public class BrawlConfig : IConfig
    {
        public float DeathmatchTimer;
        public int UserHeroChaseRate;
        public IntInt PlayerCount;
        public ExperienceInfo ExperienceInfo;
        public List<string> BotNames;
        public List<ResourceList> Reward;
        public List<int> HeroLevelExp;
    }

    [Serializable]
    public class CampaignLocation
    {
        public int Index;
        public string SceneName;
        public List<int> AIAmount;
        public List<string> AvailableHeroes;
        public List<string> AvailableGuns;
        public EBrawlType BType;
        public IntInt BrawlTypeSettings;
        public float BrawlTime;
        public List<string> AIBoosts;
        public float AILevelModifier;
    }

    [Serializable]
    public class CampaignChapter
    {
        public int Index;
        public string ChapterIcon;
        public List<CampaignLocation> Locations;
    }

    [Serializable]
    public class Campaign
    {
        public int Index;
        public List<CampaignChapter> Chapters;
    }

    [Serializable]
    public class SafeIslandData
    {
        public int MaxHeals;
        public int MaxBoosts;
        public Resource OfflineCost;
    }

    [Serializable]
    public class CampaignConfig : IConfig
    {
        public List<Campaign> Campaigns;
        public SafeIslandData SafeIslandData;
    }

    [Serializable]
    public class CubicCoefficients
    {
        public float A;
        public float B;
        public float C;
        public float D;
    }

    [Serializable]
    public class AIInfo
    {
        public enum EDifficulty { EASY = 0, NORMAL = 1, HARD = 2 }

        public float BehaviourUpdateFrequency;
        public float CriticalHealthPercent;
        public float BerserkChance;
        public IntInt HeroLevelDelta;
        public IntInt GunLevelDelta;
        public FloatPair ColliderSizeDelta;
        public FloatPair FireAngleOffset;
        public FloatPair PlayerChaseChance;
        public List<string> Boosts;
    }

    [Serializable]
    public class AIConfig : IConfig
    {
        public CubicCoefficients HardCoeffs;
        public CubicCoefficients MediumCoeffs;
        public List<AIInfo> AIDifficulties;
    }

    [Serializable]
    public class OnboardingConfig : IConfig
    {
        public bool ShowTutor;
        public List<string> Heroes;
        public List<string> Guns;
        public List<Resource> Resources;
        public StrPair RecruitHeroGun;
        public List<string> RecruitBoosts;
        public List<string> EnemyHeroes;
        public List<string> EnemyGuns;
        public List<string> AIBoosts;
        public List<string> OnboardingSkills;
    }

    [Serializable]
    public class TapticSettingsInfo
    {
        public bool TapticOn;
        public int TapticLength;
        public int TapticAmp;
    }

    [Serializable]
    public class GeneralConfig : IConfig
    {
        public List<bool> Booleans;
        public float SoftHardConvertionRate;
        public int ReviveCost;
        public float ReviveCostCoeff;
        public int ReviveSeconds;
        public TapticSettingsInfo TapticSettings;
        public ushort LevelRateUsShowFirstTime;
        public ushort ChapterRateUsShowFirstTime;
        public int RateUsHoursBetween;
        public int RateUsShowConfigVersion;
        public int RateUsShowNumFights;
        public int SalePopupHoursCooldown;
    }

    [Serializable]
    public class AdsConfig : IConfig
    {
        public float LoadAdsWaitTime;
        public int SecondsBetweenInterstitials;
        public int SecondsBetweenRewarded;
        public int InterShowLvl;
        public int InterChapter;
        public int MaxRevivesInChapter;
        public bool CanShowIntersBeforeRated;
        public bool IsOn;
    }

    [Serializable]
    public class ShopEntryInfo : IHasStringID
    {
        public string UID { get; set; }
        public string SKU;
        public float Price;
        public List<Resource> Reward = new List<Resource>();
    }

    [Serializable]
    public class ShopConfig : ListOfEntriesWithStringID<ShopEntryInfo>, IConfig { }

    [Serializable]
    public class PlayerLevelInfo
    {
        public int ReqXP;
        public Reward Reward;
    }

    [Serializable]
    public class PlayerConfig : IConfig
    {
        public List<PlayerLevelInfo> Levels;
    }
}
