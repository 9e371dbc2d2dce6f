{ Prints the table dvi_ as compiled from diz0.PAS, one slot a line:
    k: name byte codes | obor0 moch0 DD SS | mat bb
  the reals as the 16 hexadecimal digits of their bits, so nothing is rounded. }
program printdiz;

uses
  diz0, DIZELTYPE;

procedure WriteReal(const v: double);
var
  bits: qword;
begin
  Move(v, bits, SizeOf(bits));
  write(' ', HexStr(bits, 16));
end;

var
  k, i: integer;
begin
  for k := 1 to SAM40 do
  begin
    write(k, ':');
    for i := 1 to Length(dvi_[k].nazv) do
      write(' ', Ord(dvi_[k].nazv[i]));
    write(' |');
    WriteReal(dvi_[k].obor0);
    WriteReal(dvi_[k].moch0);
    WriteReal(dvi_[k].DD);
    WriteReal(dvi_[k].SS);
    writeln(' | ', dvi_[k].mat, ' ', dvi_[k].bb);
  end;
end.
