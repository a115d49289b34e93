{ A unit in the style of Delphi units of today, written for the unit
  parser's tests: generic types in angle brackets, attributes, record and
  class helpers, strict sections, nested types, class constants and class
  properties. fpc's own parser reads it too. }
unit Teapot.Delphi deprecated 'use Teapot.Modern';

{$mode delphi}
{$modeswitch prefixedattributes}

interface

uses
  Classes, SysUtils;

type
  TPotArray<T> = array of T;

  TBrewEvent = procedure(Sender: TObject; ASeconds: Integer) of object;

  PourAttribute = class(TCustomAttribute)
  end;

  { TTeapot }

  [Pour]
  TTeapot<T: class> = class(TComponent)
  strict private
    FLeaves: TPotArray<T>;
  private
    FOnBrew: TBrewEvent;
    FCups: Integer;
  public
    const
      MaxCups = 12;
    type
      TCup = record
        Size: Integer;
      end;
  public
    [Pour]
    procedure Pour(const ACups: array of T; AHot: Boolean = True); overload;
    procedure Pour; overload;
    function Brew<TTea>(const ATea: TTea): Integer;
    class function Default: TTeapot<T>; static;
    property Leaves: TPotArray<T> read FLeaves;
  published
    property Cups: Integer read FCups write FCups default 2;
    property OnBrew: TBrewEvent read FOnBrew write FOnBrew;
  end;

  { TTeaHelper }

  TTeaHelper = record helper for Integer
    function Cups: Integer;
  end;

  TTeaList = class(TList)
  public
    function Get(Index: Integer): Pointer;
    property Items[Index: Integer]: Pointer read Get; default;
  end;

const
  TeaSound: array[0..1] of string = ('hiss', 'pop');
  TeaMarks = ['a'..'z'];
  TeaNull: Char = #0;

{$IFNDEF TEAPOT_NEVER}
procedure Steep(const ALeaves: TPotArray<string>; ASeconds: Integer = -1);
{$ENDIF}

implementation

end.
