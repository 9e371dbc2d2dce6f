{ An exported diz0.PAS names this unit in its uses clause and takes nothing from it. }
unit functions;

interface

implementation

end.
