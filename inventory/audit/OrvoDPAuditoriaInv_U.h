#pragma once
// The audit of the inventory entries ("Auditoria Lançamentos Inventário"): runs the chosen
// audit rules over a company, a branch and a range of months and lists what they find in a
// grid, one highlighted title row per rule that found something (TITULO 1) followed by one
// row per finding (TITULO 2).
//
// The rules are chosen by their codes in pAuditoria, joined by ";" ("1;4;6"); "0" chooses
// every rule; empty pieces are skipped and a code given twice (compared as numbers: "1" and
// "01" are one code) runs once, in the order first given. Company and branch are codes of
// smallint columns: beyond their range they are refused on their parameters. The months run from the first day of the initial month to the last day of the
// final one.
//
// A finding row opens its entry in the entry register, modally (double-click, the popup
// item, the tool button "LctoFis", Ctrl+Enter). The grid also carries the open-register
// action nActAbrirLctoInv (entry register on the row's company, branch and product code). When the register closes, every row with
// the same label and product code is re-checked through the rule that found it (a keyed
// range of a second cursor over the grid, sorted by label and code); the rows whose problem
// is gone are refreshed in open registers and leave the grid. Title rows stay.
//
// Findings and rules are keyed by serial numbers of the run (HASHCODE, INDICE; 0 on title
// rows); a finding is kept by its key in a vector, and the rows of a rule's findings go
// into the grid in one pass. The second cursor sorts by a hidden number giving the label's
// place in the order of the labels' texts (ORDEMMOVIMENTO), then the product code. The second cursor is rebuilt at the end of every run, also of one that failed, so
// the re-check always walks the grid as it is.
#include "PowerParam.h"

#include "AbrirCadastro.h"
#include "Auditoria.h"

#include <QPointer>
#include <memory>
#include <vector>

class TOrvoDPAuditoriaInv : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    TOrvoDPAuditoriaInv();
    ~TOrvoDPAuditoriaInv() override;

    static void GerarPrincAction(const TnClasseInfo &classe, TnActionList &lista, const TnEventoAcao &evento,
                                 const TnModulos &modulos);

    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFormModulo *form) override;
    void ConfigurarDBGrid() override;

    // Opens the current row's finding and removes the fixed ones (nothing on a title row).
    void actAbrirCadastro();

    // The chosen codes after validation, joined by ";".
    const QString &Auditorias() const { return FAuditoria; }
    const QDate &DataInicial() const { return FDataInicial; }
    const QDate &DataFinal() const { return FDataFinal; }
    TnActAbrirCadastro *nActAbrirLctoInv() const { return FActAbrirLctoInv.data(); }

private:
    void ExecutarAuditorias();
    void ExecutarAuditoria(int codigo);
    void AusenciaPropriedade();
    void AusenciaCST();
    void AusenciaCContabilDetPropriedade();
    void DiferencaQtdInvPropriedade();
    void DiferencaCustoUnitInvPropriedade();
    void AusenciaBaseCalcDetCST();
    void ProcessarAuditor(const std::shared_ptr<InAuditor> &auditor);
    void IncluirTituloAuditoria(const InAuditor &auditor, int chaveAuditor);
    // Appends the findings' rows and keeps the findings under their keys (`itens` ends empty).
    void IncluirItensAuditoria(TnItensAuditoria &itens, int chaveAuditor);
    // The label's place in the second cursor's order (ORDEMMOVIMENTO).
    int OrdemMovimento(const QString &movimento);
    // The finding of a key of the last run; null for a rule's key or none.
    std::shared_ptr<InItemAuditoria> Item(int chave) const;
    void CriarClone();
    void RemoverItensCorrigidos();
    bool ValidarItemAuditoria(int chave);
    QString SelecionarTodasAuditorias() const;
    void PrepararGrade();

    // The findings of the last run by key: finding k at position k - 1, the rules' positions
    // empty.
    std::vector<std::shared_ptr<InItemAuditoria>> FItensAuditoria;
    QStringList FRotulosOutros; // labels of no system rule met in the run, in that order
    int FUltimaChave = 0;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    QDate FDataFinal;
    QDate FDataInicial;
    QString FAuditoria;
    std::unique_ptr<TnClientDataSet> FClone;
    std::unique_ptr<TnProgresso> FProgresso;
    TnActionList *FAcoes;
    QPointer<TnActAbrirCadastro> FActAbrirLctoInv;
};
