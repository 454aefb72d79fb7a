#include "OrvoDPAuditoriaInv_U.h"

#include "Auditores.h"
#include "Conexao.h"
#include "OrvoAuditorFabrica_U.h"
#include "Valores.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

const char *const kCaption = "Auditoria Lançamentos Inventário";
const char *const kAuditoria = "pAuditoria";
const char *const kEmpresa = "pCodigoEmpresa";
const char *const kCompetInicial = "pCompetInicial";
const char *const kCompetFinal = "pCompetFinal";
const char *const kEstab = "pCodigoEstab";

// The rules a user may tick, "caption=code"; "*" marks an entry under the group
// "Lançamentos" (100), whose code runs nothing.
const char *const kOpcoes
    = "Lançamentos=100;*Ausência de Informações de Propriedade=1;*Ausência de Informações de CST=2;"
      "*Ausência da Conta Contábil Detalhamento Propriedade=3;"
      "*Diferença na Quantidade Entre Lançamento do Inventario e Propriedade=4;"
      "*Diferença no custo Unitário do Lançamento do Inventario e Propriedade=5;"
      "*Ausência da Base de Cálculo no Detalhamento da CST=6;";

const TnDefProcesso kDeclaracao{
    .Caption = QString::fromUtf8(kCaption),
    .CaptionParametros = QString::fromUtf8(kCaption),
    .Parametros =
        {
            // The ticked rules' codes, each followed by ";"; "0" (given by code) for every rule.
            {.Alias = kAuditoria, .Caption = "Auditoria", .Tipo = ntpListaMarcacao, .Requerido = true,
             .OpcoesMarcacao = QString::fromUtf8(kOpcoes)},
            {.Alias = kEmpresa, .Caption = "Empresa", .Tipo = ntpLookup, .ClasseLookup = "UlmarDCEmpresa",
             .ChaveDicionario = "CODIGOEMPRESA", .Requerido = true},
            {.Alias = kCompetInicial, .Caption = QString::fromUtf8("Competência Inicial"), .Tipo = ntpData,
             .ChaveDicionario = "DICDATAMESANO", .Requerido = true, .Hint = QString::fromUtf8("Informe a competência inicial")},
            {.Alias = kCompetFinal, .Caption = QString::fromUtf8("Competência Final"), .Tipo = ntpData,
             .ChaveDicionario = "DICDATAMESANO", .Requerido = true, .Hint = QString::fromUtf8("Informe a competência final")},
            {.Alias = kEstab, .Caption = "Filial", .Tipo = ntpInteiro, .Requerido = true},
        },
};

// The grid's columns, in display order.
const TnDefCampo kCampos[] = {
    {.Nome = "MOVIMENTO", .Tipo = ftString, .Tamanho = 20, .Def = {.DisplayLabel = "Cadastro"}},
    {.Nome = "CHAVELCTO", .Tipo = ftLargeint, .Def = {.DisplayLabel = QString::fromUtf8("Código")}},
    {.Nome = "CADASTRO", .Tipo = ftString, .Tamanho = 30, .Def = {.Visivel = false}},
    {.Nome = "DESCRICAO", .Tipo = ftString, .Tamanho = 200,
     .Def = {.DisplayLabel = QString::fromUtf8("Descrição da Auditoria")}},
    {.Nome = "INDICE", .Tipo = ftInteger, .Def = {.Visivel = false}},
    {.Nome = "FIELDNAMECHAVE", .Tipo = ftString, .Tamanho = 30, .Def = {.Visivel = false}},
    {.Nome = "TITULO", .Tipo = ftInteger, .Def = {.Visivel = false}},
    {.Nome = "NUMERONF", .Tipo = ftInteger, .Def = {.Visivel = false}},
    {.Nome = "HASHCODE", .Tipo = ftInteger, .Def = {.Visivel = false}},
    {.Nome = "CODIGOEMPRESA", .Tipo = ftSmallint, .Def = {.Visivel = false}},
    {.Nome = "CODIGOESTAB", .Tipo = ftSmallint, .Def = {.Visivel = false}},
    // The label's place in the order of the labels' texts: the second cursor sorts by it and
    // the product code, numbers instead of texts.
    {.Nome = "ORDEMMOVIMENTO", .Tipo = ftInteger, .Def = {.Visivel = false}},
};
enum { cMovimento, cChaveLcto, cCadastro, cDescricao, cIndice, cFieldNameChave, cTitulo, cNumeroNF, cHashCode,
       cEmpresa, cEstab, cOrdemMovimento };

// The labels of the system's rules, in the order of their texts (as a text column sorts).
const QStringList &RotulosOrdenados()
{
    static const QStringList rotulos = [] {
        QStringList r;
        for (int codigo = 1; codigo <= 6; ++codigo)
            if (const QString m = QString::fromUtf8(RegraAuditoria(codigo).Movimento); !r.contains(m))
                r << m;
        std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return QStringView(a).compare(b) < 0; });
        return r;
    }();
    return rotulos;
}

// One rule's findings as the grid's rows, read as a cursor (TnClientDataSet::AcrescentarDe):
// the grid takes them in one pass, reserved for their count, each message written into this
// cursor's buffer instead of a string of its own. Finding i gets the key primeiraChave + i.
class TnCursorAchados final : public TnCursor {
public:
    enum { kMovimento, kChaveLcto, kDescricao, kIndice, kTitulo, kHashCode, kEmpresa, kEstab, kOrdem, kColunas };

    TnCursorAchados(const TnItensAuditoria &itens, int primeiraChave, int chaveAuditor, int empresa, int estab,
                    std::function<int(const QString &)> ordem)
        : FItens(itens), FPrimeiraChave(primeiraChave), FChaveAuditor(chaveAuditor), FEmpresa(empresa), FEstab(estab),
          FOrdemDe(std::move(ordem))
    {
        const auto coluna = [this](const char *nome, TFieldType tipo) {
            TnColunaInfo c;
            c.Nome = QString::fromLatin1(nome);
            c.Tipo = tipo;
            FColunas.push_back(c);
        };
        coluna("MOVIMENTO", ftString);
        coluna("CHAVELCTO", ftLargeint);
        coluna("DESCRICAO", ftString);
        coluna("INDICE", ftInteger);
        coluna("TITULO", ftInteger);
        coluna("HASHCODE", ftInteger);
        coluna("CODIGOEMPRESA", ftSmallint);
        coluna("CODIGOESTAB", ftSmallint);
        coluna("ORDEMMOVIMENTO", ftInteger);
    }

    int Colunas() const override { return kColunas; }
    const TnColunaInfo &Coluna(int i) const override { return FColunas[size_t(i)]; }
    qint64 LinhasPrevistas() const override { return qint64(FItens.size()); }
    bool Proximo() override
    {
        if (++FLinha >= qint64(FItens.size()))
            return false;
        const QString movimento = Item().GetMovimento();
        // Findings of one rule share their label: its place is looked for once.
        if (FLinha == 0 || movimento != FMovimento)
            FOrdem = FOrdemDe(movimento);
        FMovimento = movimento;
        return true;
    }
    bool Nulo(int i) override { return i == kChaveLcto && Item().GetChaveLcto() == 0; }
    qint64 Inteiro(int i) override
    {
        switch (i) {
        case kChaveLcto: return Item().GetChaveLcto();
        case kIndice: return FChaveAuditor;
        case kTitulo: return 2;
        case kHashCode: return FPrimeiraChave + FLinha;
        case kEmpresa: return FEmpresa;
        case kEstab: return FEstab;
        case kOrdem: return FOrdem;
        default: return 0;
        }
    }
    double Real(int i) override { return double(Inteiro(i)); }
    QString Texto(int i) override { return TextoDireto(i).toString(); }
    QStringView TextoDireto(int i) override
    {
        if (i == kMovimento)
            return FMovimento;
        if (i == kDescricao) {
            Item().EscreverDescricao(FDescricao);
            return FDescricao;
        }
        return TnCursor::TextoDireto(i);
    }
    QDate Data(int) override { return QDate(); }
    QDateTime DataHora(int) override { return QDateTime(); }

private:
    const InItemAuditoria &Item() const { return *FItens[size_t(FLinha)]; }

    const TnItensAuditoria &FItens;
    int FPrimeiraChave, FChaveAuditor, FEmpresa, FEstab;
    std::function<int(const QString &)> FOrdemDe;
    std::vector<TnColunaInfo> FColunas;
    qint64 FLinha = -1;
    QString FMovimento, FDescricao;
    int FOrdem = 0;
};

} // namespace

TOrvoDPAuditoriaInv::TOrvoDPAuditoriaInv() : TnDMPowerParamGrid(kDeclaracao), FAcoes(new TnActionList(this))
{
    auto *abrir = new TnActAbrirCadastro(FAcoes);
    abrir->SetName(QStringLiteral("nActAbrirLctoInv"));
    abrir->SetCaption(QStringLiteral("nActAbrirLctoInv"));
    abrir->SetCategory(QStringLiteral("Actions Varnel"));
    abrir->SetImageIndex(160);
    abrir->SetShortCut(QStringLiteral("Ctrl+Enter"));
    abrir->SetControlaDireito(false);
    abrir->LogBanco = false;
    abrir->ClasseCadastro = QString::fromLatin1(kCadastroLctoInv);
    abrir->Mestre = &nClientDataSet();
    abrir->CamposMestre = QStringLiteral("CODIGOEMPRESA;CODIGOESTAB;CHAVELCTO");
    abrir->CamposDetalhe = QStringLiteral("CODIGOEMPRESA;CODIGOESTAB;CODIGOPRODUTO");
    FActAbrirLctoInv = abrir;
    SetAcaoGrade(abrir);

    SetGridOptions({goAutoInsert, goZebrar, goPermitirFiltro, goTotalizarValores, goPermitePaginacao,
                    goColumnHidingEnabled, goGridReadOnly, goExibirNavigator, goMostrarExpandirDetalhesVazios,
                    goCelulaAlturaAutomatica, goHeaderAulturaAutomatica});
    SetDBGridOrdenar(false);
    SetPesquisa(false);
    SetCampoEstiloLinha(QStringLiteral("TITULO"));
    SetCampoElastico(QStringLiteral("DESCRICAO")); // findings read whole
    SetCaptionResultado(QStringLiteral("Executar"));
    nClientDataSet().SetLogChanges(false);
    PrepararGrade();
}

TOrvoDPAuditoriaInv::~TOrvoDPAuditoriaInv()
{
    // The second cursor goes before the rows it walks.
    FClone.reset();
}

void TOrvoDPAuditoriaInv::GerarPrincAction(const TnClasseInfo &classe, TnActionList &lista, const TnEventoAcao &evento,
                                           const TnModulos &modulos)
{
    GerarAcao({{.Categoria = "40 Utilitários", .Caption = kCaption, .Indice = 70}}, classe, lista, evento, modulos);
}

void TOrvoDPAuditoriaInv::PrepararGrade()
{
    TnClientDataSet &ds = nClientDataSet();
    if (ds.FieldCount() == 0)
        ds.DefinirCampos(kCampos);
    if (!ds.Active())
        ds.CreateDataSet();
}

// ---- validation -------------------------------------------------------------------------

QString TOrvoDPAuditoriaInv::SelecionarTodasAuditorias() const
{
    QString r;
    for (const TnOpcaoMarcacao &opcao : Param(QString::fromLatin1(kAuditoria)).OpcoesMarcacao())
        r += opcao.Valor + u';';
    return r;
}

void TOrvoDPAuditoriaInv::ValidarDado()
{
    TnDMPowerParamGrid::ValidarDado();
    const TnpqParamItem &empresa = Param(QString::fromLatin1(kEmpresa));
    const TnpqParamItem &estab = Param(QString::fromLatin1(kEstab));
    FCodigoEmpresa = empresa.AsSmallint();
    FCodigoEstab = estab.AsSmallint();

    const auto mes = [this](const char *alias, bool final) {
        const TnpqParamItem &p = Param(QString::fromLatin1(alias));
        if (p.IsNull())
            return QDate(); // the required-parameter check names it
        const QDate d = final ? p.AsDataFinal() : p.AsDataInicial();
        if (!d.isValid())
            throw EnParam(p.Alias(), QString::fromUtf8("%1 inválida: \"%2\".").arg(p.Caption(), p.AsString()));
        return d;
    };
    FDataInicial = mes(kCompetInicial, false);
    FDataFinal = mes(kCompetFinal, true);

    // Each code once, compared as a number, in the order first given; empty pieces are no
    // codes.
    QList<qint64> numeros;
    QStringList codigos;
    const QString texto = Param(QString::fromLatin1(kAuditoria)).AsString();
    for (const QString &peca : texto.split(u';')) {
        const QString codigo = peca.trimmed();
        if (codigo.isEmpty())
            continue;
        qint64 n = 0;
        if (!TextoParaInteiro(codigo, n))
            throw EnParam(QString::fromLatin1(kAuditoria),
                          QString::fromUtf8("Código de auditoria inválido: \"%1\".").arg(codigo));
        if (numeros.contains(n))
            continue;
        numeros << n;
        codigos << QString::number(n);
    }
    FAuditoria = codigos.join(u';');
    if (FAuditoria == QLatin1String("0"))
        FAuditoria = SelecionarTodasAuditorias().chopped(1);
}

// ---- the run ----------------------------------------------------------------------------

void TOrvoDPAuditoriaInv::Executar()
{
    TnDMPowerParamGrid::Executar();
    FItensAuditoria.clear();
    FRotulosOutros.clear();
    FUltimaChave = 0;
    PrepararGrade();
    FClone.reset();
    nClientDataSet().EmptyDataSet();
    // Whatever happens, the grid starts on its first row and the re-check walks it as it is.
    const auto fim = qScopeGuard([this] {
        FProgresso.reset();
        if (!nClientDataSet().IsEmpty())
            nClientDataSet().First();
        CriarClone();
        ResultadoAlterado();
    });
    FProgresso = CriarProgresso(this);
    FProgresso->MostrarSimples();
    ExecutarAuditorias();
}

void TOrvoDPAuditoriaInv::ExecutarAuditorias()
{
    TnClientDataSet &ds = nClientDataSet();
    ds.DisableControls();
    const auto reativar = qScopeGuard([&ds] { ds.EnableControls(); });
    for (const QString &codigo : FAuditoria.split(u';', Qt::SkipEmptyParts)) {
        qint64 n = 0;
        if (TextoParaInteiro(codigo, n))
            ExecutarAuditoria(int(n));
    }
}

void TOrvoDPAuditoriaInv::ExecutarAuditoria(int codigo)
{
    switch (codigo) {
    case 1: AusenciaPropriedade(); break;
    case 2: AusenciaCST(); break;
    case 3: AusenciaCContabilDetPropriedade(); break;
    case 4: DiferencaQtdInvPropriedade(); break;
    case 5: DiferencaCustoUnitInvPropriedade(); break;
    case 6: AusenciaBaseCalcDetCST(); break;
    default: break; // the group and unknown codes run nothing
    }
}

void TOrvoDPAuditoriaInv::AusenciaPropriedade()
{
    ProcessarAuditor(TAuditorFabrica::AuditorAusenciaPropriedade(FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal,
                                                                 FProgresso.get()));
}

void TOrvoDPAuditoriaInv::AusenciaCST()
{
    ProcessarAuditor(
        TAuditorFabrica::AuditorAusenciaCST(FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal, FProgresso.get()));
}

void TOrvoDPAuditoriaInv::AusenciaCContabilDetPropriedade()
{
    ProcessarAuditor(TAuditorFabrica::AuditorAusenciaCContabilDetPropriedade(FCodigoEmpresa, FCodigoEstab, FDataInicial,
                                                                             FDataFinal, FProgresso.get()));
}

void TOrvoDPAuditoriaInv::DiferencaQtdInvPropriedade()
{
    ProcessarAuditor(TAuditorFabrica::AuditorDiferencaQtdInvPropriedade(FCodigoEmpresa, FCodigoEstab, FDataInicial,
                                                                        FDataFinal, FProgresso.get()));
}

void TOrvoDPAuditoriaInv::DiferencaCustoUnitInvPropriedade()
{
    ProcessarAuditor(TAuditorFabrica::AuditorDiferencaCustoUnitInvPropriedade(FCodigoEmpresa, FCodigoEstab,
                                                                              FDataInicial, FDataFinal,
                                                                              FProgresso.get()));
}

void TOrvoDPAuditoriaInv::AusenciaBaseCalcDetCST()
{
    ProcessarAuditor(TAuditorFabrica::AuditorAusenciaBaseCalcDetCST(FCodigoEmpresa, FCodigoEstab, FDataInicial,
                                                                    FDataFinal, FProgresso.get()));
}

void TOrvoDPAuditoriaInv::ProcessarAuditor(const std::shared_ptr<InAuditor> &auditor)
{
    TnItensAuditoria itens = auditor->Auditar();
    if (itens.empty())
        return;
    const int chave = ++FUltimaChave;
    IncluirTituloAuditoria(*auditor, chave);
    IncluirItensAuditoria(itens, chave);
}

void TOrvoDPAuditoriaInv::IncluirTituloAuditoria(const InAuditor &auditor, int chaveAuditor)
{
    TnClientDataSet &ds = nClientDataSet();
    ds.Append();
    ds.Fields(cTitulo).SetAsInteger(1);
    ds.Fields(cDescricao).SetAsString(auditor.GetDescricao());
    ds.Fields(cIndice).SetAsInteger(chaveAuditor);
    ds.Post();
}

void TOrvoDPAuditoriaInv::IncluirItensAuditoria(TnItensAuditoria &itens, int chaveAuditor)
{
    const int primeira = FUltimaChave + 1;
    TnCursorAchados linhas(itens, primeira, chaveAuditor, FCodigoEmpresa, FCodigoEstab,
                           [this](const QString &movimento) { return OrdemMovimento(movimento); });
    nClientDataSet().AcrescentarDe(linhas);
    // Finding k is kept at position k - 1 (the rules' keys leave theirs empty).
    FItensAuditoria.resize(size_t(primeira - 1));
    FItensAuditoria.reserve(FItensAuditoria.size() + itens.size());
    for (std::shared_ptr<InItemAuditoria> &item : itens)
        FItensAuditoria.push_back(std::move(item));
    itens = {};
    FUltimaChave += int(FItensAuditoria.size()) - (primeira - 1);
}

int TOrvoDPAuditoriaInv::OrdemMovimento(const QString &movimento)
{
    // The system's labels by the order of their texts; another label after them, in the
    // order first met (equal labels still share their place).
    const QStringList &rotulos = RotulosOrdenados();
    if (const qsizetype i = rotulos.indexOf(movimento); i >= 0)
        return int(i) + 1;
    qsizetype j = FRotulosOutros.indexOf(movimento);
    if (j < 0) {
        j = FRotulosOutros.size();
        FRotulosOutros << movimento;
    }
    return int(rotulos.size() + j) + 1;
}

std::shared_ptr<InItemAuditoria> TOrvoDPAuditoriaInv::Item(int chave) const
{
    return chave > 0 && size_t(chave) <= FItensAuditoria.size() ? FItensAuditoria[size_t(chave - 1)] : nullptr;
}

void TOrvoDPAuditoriaInv::CriarClone()
{
    FClone = std::make_unique<TnClientDataSet>();
    FClone->CloneCursor(nClientDataSet());
    FClone->SetIndexFieldNames(QStringLiteral("ORDEMMOVIMENTO;CHAVELCTO"));
}

// ---- opening a finding --------------------------------------------------------------------

void TOrvoDPAuditoriaInv::actAbrirCadastro()
{
    TnClientDataSet &ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty())
        return;
    const std::shared_ptr<InItemAuditoria> item = Item(ds.Fields(cHashCode).AsInteger());
    if (!item)
        return;
    item->AbrirCadastro();
    RemoverItensCorrigidos();
}

bool TOrvoDPAuditoriaInv::ValidarItemAuditoria(int chave)
{
    const std::shared_ptr<InItemAuditoria> item = Item(chave);
    if (!item || !item->Validar())
        return false;
    item->AtualizarCadastro();
    return true;
}

void TOrvoDPAuditoriaInv::RemoverItensCorrigidos()
{
    TnClientDataSet &ds = nClientDataSet();
    if (!FClone || !ds.Active() || ds.IsEmpty())
        return;
    const QVariantList chave{ds.Fields(cOrdemMovimento).AsVariant(), ds.Fields(cChaveLcto).AsVariant()};
    TnField &hash = FClone->Fields(cHashCode);
    FClone->SetRange(chave, chave);
    const auto soltar = qScopeGuard([this] { FClone->CancelRange(); });
    FClone->First();
    QList<int> auditores; // of the findings gone
    while (!FClone->Eof()) {
        const int h = hash.AsInteger();
        if (h != 0 && ValidarItemAuditoria(h)) {
            if (const int a = FClone->Fields(cIndice).AsInteger(); !auditores.contains(a))
                auditores << a;
            FClone->Delete();
        } else
            FClone->Next();
    }
    FClone->CancelRange();
    // A title with no finding left under it goes with its last one.
    const QString indiceTitulo = QStringLiteral("INDICE;TITULO");
    for (int a : std::as_const(auditores))
        if (!FClone->Locate(indiceTitulo, QVariantList{a, 2}) && FClone->Locate(indiceTitulo, QVariantList{a, 1}))
            FClone->Delete();
}

// ---- form -------------------------------------------------------------------------------

void TOrvoDPAuditoriaInv::ConfigurarDBGrid()
{
    TnDMPowerParamGrid::ConfigurarDBGrid();
    OnDBGridDblClick = [this] { actAbrirCadastro(); };
}

void TOrvoDPAuditoriaInv::DepoisConfigurar(TnFormModulo *form)
{
    TnDMPowerParamGrid::DepoisConfigurar(form);
    AdicionarItemPopup(QStringLiteral("miAbrirCadastroLctoInv"), QString::fromUtf8("Abrir Cadastro do Lançamento"), 160,
                       QString(), [this] { actAbrirCadastro(); });
    CriarToolButton(QStringLiteral("LctoFis"), QString::fromUtf8("Cadastro dos Lançamentos"), 160,
                    [this] { actAbrirCadastro(); }, QStringLiteral("Ctrl+Enter"));
    // Two panels in the form's status bar, the first 300 wide.
    if (form) {
        form->SetLarguraPainel(0, 300);
        form->SetTextoPainel(1, QString());
    }
}

static TnRegistrador<TOrvoDPAuditoriaInv> gRegistro("TOrvoDPAuditoriaInv");
