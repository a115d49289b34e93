{ A unit in the style of Free Pascal's own units of today, written for the
  unit parser's tests: generics, helpers, strict sections, class variables,
  nested types, class properties, operator overloads and external
  variables. It is compiled by nobody; fpc's own parser reads it. }
unit Kettle.Fpc experimental;

{$mode objfpc}{$H+}
{$modeswitch advancedrecords}

interface

uses
  Classes, SysUtils;

const
  { $I settings.inc would stand here }
  KettleNull = #0;
  KettleBreak = #13#10;
  KettleNoSteps = [];
  KettleLowest = -40;

type
  { TKettleList }

  generic TKettleList<T> = class(TObject)
  strict private
    FItems: array of T;
    FCount: Integer;
  strict protected
    procedure Grow; virtual;
  public
    type
      TItemArray = array of T;
  public
    class var Instances: Integer;
    constructor Create;
    function Add(const AItem: T): Integer; inline;
    function IndexOf(const AItem: T): Integer; overload;
    function IndexOf(const AItem: T; AFrom: Integer): Integer; overload;
    property Count: Integer read FCount;
  end;

  TKettleNames = specialize TKettleList<string>;

  { TStreamKettleHelper }

  TStreamKettleHelper = class helper for TStream
  public
    function ReadKettle: Integer;
  end;

  { TKettle }

  TKettle = class(TComponent)
  private
    FLevel: Integer;
    FOnBoil: TNotifyEvent;
    class var FDefaultLevel: Integer;
  protected
    procedure Boil; virtual; deprecated 'use Heat';
    procedure Heat; virtual;
  public
    class property DefaultLevel: Integer read FDefaultLevel write FDefaultLevel;
    procedure Pour(ALitres: Integer); reintroduce; overload;
    function Level: Integer; overload; platform;
  published
    property Litres: Integer read FLevel write FLevel default 5;
    property Spout: Integer read FLevel write FLevel nodefault;
    property OnBoil: TNotifyEvent read FOnBoil write FOnBoil;
  end;

  TKettlePoint = record
    X, Y: Integer;
    class operator + (const A, B: TKettlePoint): TKettlePoint;
  end;

operator := (const AText: string): TKettlePoint;
operator + (const AValues: TKettlePoint; const AText: string): TKettlePoint; inline;
operator = (const A, B: TKettlePoint): Boolean;

function KettleCount: Integer; inline;

var
  KettleDebug: LongInt; cvar; external;
  KettleLevel: Integer;

implementation

end.
