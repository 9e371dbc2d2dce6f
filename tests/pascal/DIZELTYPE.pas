{ The catalogue record and the slot count that an exported diz0.PAS uses,
  laid out as the catalogue file lays out a record: 56 bytes. }
unit DIZELTYPE;

interface

const
  SAM40 = 90;

type
  tdvidiz = record
    nazv: string[10];
    obor0, moch0, DD, SS: double;
    mat, bb: byte;
  end;

implementation

end.
