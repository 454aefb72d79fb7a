#include "OrvoDPConsultaLctoSpedBlocoK_U.h"

#include "AbrirCadastro.h"
#include "Acoes.h"
#include "Bandas.h"
#include "Dicionario.h"
#include "Interacao.h"
#include "Literais.h"
#include "OrvoConsultaLctoBlocoKFactory_U.h"
#include "OrvoConsultaRotinaBlocoKBase_U.h"
#include "Personalizacao.h"
#include "Variaveis.h"
#include "Valores.h"

#include <QSettings>
#include <limits>

namespace {

const char *const kCaption = "Lançamentos SPEED - Bloco K";
const char *const kEmpresa = "pCodigoEmpresa";
const char *const kEstab = "pCodigoEstab";
const char *const kDataInicial = "pDataInicial";
const char *const kDataFinal = "pDataFinal";
const char *const kPessoa = "pCodigoPessoa";
const char *const kProduto = "pCodigoProduto";
const char *const kNCM = "pCodigoNCM";

const TnDefProcesso kDeclaracao{
    .Caption = QString::fromUtf8(kCaption),
    .CaptionParametros = QString::fromUtf8(kCaption),
    .Parametros =
        {
            {.Alias = kEmpresa, .Tipo = ntpLookup, .ClasseLookup = "UlmarDCEmpresa", .ChaveDicionario = "CodigoEmpresa",
             .Hint = QString::fromUtf8("Informe o Código da Empresa")},
            {.Alias = kEstab, .Tipo = ntpLookup, .ClasseLookup = "UlmarDCEstab", .ChaveDicionario = "CodigoEstab",
             .Requerido = true, .MultiSelecao = true, .Hint = "Informe a Filial"},
            {.Alias = kDataInicial, .Caption = QString::fromUtf8("Período Inicial"), .Tipo = ntpData,
             .ChaveDicionario = "DICDATA", .Requerido = true, .Hint = QString::fromUtf8("Informe a Período Inicial")},
            {.Alias = kDataFinal, .Caption = QString::fromUtf8("Período Final"), .Tipo = ntpData,
             .ChaveDicionario = "DICDATA", .Requerido = true, .Hint = QString::fromUtf8("Informe a Período Final")},
            {.Alias = kPessoa, .Caption = "Cliente/Fornecedor/Participante", .Tipo = ntpLookup,
             .ChaveDicionario = "CODIGOPESSOA", .MultiSelecao = true},
            {.Alias = kProduto, .Caption = "Produto", .Tipo = ntpLookup, .ClasseLookup = "UlmarDCProduto",
             .ChaveDicionario = "CodigoProduto", .MultiSelecao = true,
             .Hint = "Informe o produto para filtrar a consulta"},
            {.Alias = kNCM, .Caption = QString::fromUtf8("Classificação Fiscal"), .ChaveDicionario = "CODIGONCMPRODUTO",
             .Hint = QString::fromUtf8("Informe a classificação fiscal para filtrar a consulta")},
        },
};

// The register each tab's rows open, positioned by the row's key.
struct TnAbrirRegistro {
    quint16 Registro;
    const char *Classe;
    const char *Chave;
};
const TnAbrirRegistro kAbrir[] = {
    {200, "TOrvoDMSpedFisK200", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;CODIGOPRODUTO;INDICADORESTOQUE;SEQ"},
    {210, "TOrvoDMSpedFisK210", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK210"},
    {220, "TOrvoDMSpedFisK220", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;CODIGOPRODUTOORI;CODIGOPRODUTODEST"},
    {230, "TOrvoDMSpedFisK230", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;CODIGOORDEMPRODUCAO;CODIGOPRODUTO"},
    {250, "TOrvoDMSpedFisK250", "CODIGOEMPRESA;CODIGOESTAB;DATAPRODUCAO;CODIGOPRODUTO"},
    {260, "TOrvoDMSpedFisK260", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK260"},
    {270, "TOrvoDMSpedFisK270", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK270"},
    {280, "TOrvoDMSpedFisK280", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK280"},
    {290, "TOrvoDMSpedFisK290", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK290"},
    {300, "TOrvoDMSpedFisK300", "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;DATARECONHECPROD"},
};

// The key that links a family's detail grid to its master.
const char *ChaveDetalhe(quint16 registro)
{
    switch (registro) {
    case 210: return "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK210";
    case 230: return "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;CODIGOORDEMPRODUCAO;CODIGOPRODUTO";
    case 250: return "CODIGOEMPRESA;CODIGOESTAB;DATAPRODUCAO;CODIGOPRODUTO";
    case 260: return "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK260";
    case 270: return "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK270";
    case 290: return "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;SEQK290";
    case 300: return "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;DATARECONHECPROD";
    default: return "";
    }
}

QString NomeAba(quint16 registro) { return QStringLiteral("K%1").arg(registro); }

// Every grid of the tabs, as the other consultations' grids.
const TnOpcoesGrade kOpcoesGrade{goAutoInsert, goZebrar, goPermitirFiltro, goPermitirMoverColuna, goTotalizarValores,
                                 goPermitePaginacao, goColumnHidingEnabled, goPermiteAgrupamento, goGridReadOnly,
                                 goExibirNavigator, goMostrarExpandirDetalhesVazios, goCelulaAlturaAutomatica,
                                 goHeaderAulturaAutomatica};

// The parameters a run keeps for the user (the company follows the selection), and the
// inventory month its dates were kept for.
const char *const kGuardados[] = {kEstab, kDataInicial, kDataFinal, kPessoa, kProduto, kNCM};
const char *const kMesGuardado = "MesInventario";

QString SecaoPreferencias() { return PegarSectionUsuario(QStringLiteral("TOrvoDPConsultaLctoSpedBlocoK")); }

// The selected inventory month (its first day); null without one.
QDate MesSelecionado()
{
    TnSelecao &selecao = Selecao();
    const QDate d = selecao.Existe(QStringLiteral("DataInvent")) ? selecao.GetParams(QStringLiteral("DataInvent")).AsDate()
                                                                  : gDataInicialAtivo;
    return d.isValid() ? PrimeiroDiaDoMes(d) : QDate();
}

TOrvoConsultaRotinaBlocoKBase &Rotina(std::unique_ptr<IRelacionarRotinaBlocoK> &r)
{
    return dynamic_cast<TOrvoConsultaRotinaBlocoKBase &>(*r);
}

void Declarar(TnClientDataSet &ds, std::span<const TnDefCampo> campos)
{
    ds.DefinirCampos(campos.data(), int(campos.size()));
    ds.SetLogChanges(false);
}

} // namespace

TOrvoDPConsultaLctoSpedBlocoK::TOrvoDPConsultaLctoSpedBlocoK()
    : TnDMPowerParamTab(kDeclaracao), FAcoes(new TnActionList(this)), FFabrica(ConsultaLctoBlocoKFactory())
{
    for (const TnAbrirRegistro &a : kAbrir) {
        std::unique_ptr<IRelacionarRotinaBlocoK> r = FFabrica->PegarRotina(a.Registro);
        TnAbaResultado &aba = AdicionarAba(NomeAba(a.Registro));
        Declarar(aba.Dados, Rotina(r).CamposMestre());
        // The combo of the stock kind takes its values from the dictionary.
        if (a.Registro == 200 || a.Registro == 280)
            Dicionario(aba.Dados);
        aba.Dados.CreateDataSet();
        if (Rotina(r).TemDetalhe()) {
            Declarar(aba.CriarDetalhe(), Rotina(r).CamposDetalhe());
            aba.Detalhe()->CreateDataSet();
            aba.LigarDetalhe(QString::fromLatin1(ChaveDetalhe(a.Registro)));
        }
        // Until the first run the grid shows one empty band above its columns.
        aba.Dados.GridBands().Add(QStringLiteral("Empresa"), QString());
        aba.Opcoes = kOpcoesGrade;

        auto *acao = new TnActAbrirCadastro(FAcoes);
        acao->SetName(QStringLiteral("nActAbrir") + NomeAba(a.Registro));
        acao->SetCaption(QStringLiteral("Sped Fiscal - Bloco ") + NomeAba(a.Registro));
        acao->Hint = QString::fromUtf8("Visualizar lançamento");
        acao->SetImageIndex(EhHttpExe() ? 104 : 100);
        acao->SetControlaDireito(false);
        acao->LogBanco = false;
        acao->ClasseCadastro = QString::fromLatin1(a.Classe);
        acao->Mestre = &aba.Dados;
        acao->CamposMestre = acao->CamposDetalhe = QString::fromLatin1(a.Chave);
        aba.AcaoAbrir = acao;
    }
    FAcoes->Adicionar(QStringLiteral("actExecutar"))->SetCaption(QStringLiteral("actExecutar"));
}

TOrvoDPConsultaLctoSpedBlocoK::~TOrvoDPConsultaLctoSpedBlocoK() = default;

QString TOrvoDPConsultaLctoSpedBlocoK::PegarVerificaSelecao() { return QStringLiteral("CodigoEmpresa"); }

void TOrvoDPConsultaLctoSpedBlocoK::GerarPrincAction(const TnClasseInfo &classe, TnActionList &lista,
                                                     const TnEventoAcao &evento, const TnModulos &modulos)
{
    GerarAcao({{.Categoria = "30 Consultas", .Caption = "Lançamento SPED - Bloco K", .Indice = 40,
                .Atalho = "Shift+Ctrl+F9", .ControlaDireito = true}},
              classe, lista, evento, modulos);
}

TnAbaResultado &TOrvoDPConsultaLctoSpedBlocoK::AbaDe(quint16 registro) const
{
    TnAbaResultado *aba = FindAba(NomeAba(registro));
    if (!aba)
        throw Exception(QStringLiteral("A consulta do Bloco K não tem o registro %1.").arg(registro));
    return *aba;
}

TnClientDataSet &TOrvoDPConsultaLctoSpedBlocoK::cdsK(quint16 registro) const { return AbaDe(registro).Dados; }
TnClientDataSet *TOrvoDPConsultaLctoSpedBlocoK::cdsDetalheK(quint16 registro) const { return AbaDe(registro).Detalhe(); }
TnActAbrirCadastro *TOrvoDPConsultaLctoSpedBlocoK::nActAbrirK(quint16 registro) const
{
    return AbaDe(registro).AcaoAbrir.data();
}

// ---- the parameters ----------------------------------------------------------------------

void TOrvoDPConsultaLctoSpedBlocoK::AposCriar()
{
    TnDMPowerParamTab::AposCriar();
    const QDate mes = MesSelecionado();
    if (mes.isValid()) {
        Param(QString::fromLatin1(kDataInicial)).SetValue(mes);
        Param(QString::fromLatin1(kDataFinal)).SetValue(UltimoDiaDoMes(mes));
    }
}

void TOrvoDPConsultaLctoSpedBlocoK::AntesConfigurar(TnFormModulo *form)
{
    TnDMPowerParamTab::AntesConfigurar(form);
    if (!form)
        return;
    const QDate mes = MesSelecionado();
    const std::unique_ptr<QSettings> ini = CriarINIModuloCfg();
    const QString secao = SecaoPreferencias() + u'/';
    if (!ini->contains(secao + QString::fromLatin1(kMesGuardado)))
        return;
    const bool mesmoMes = ini->value(secao + QString::fromLatin1(kMesGuardado)).toString() == mes.toString(Qt::ISODate);
    for (const char *alias : kGuardados) {
        const bool data = alias == kDataInicial || alias == kDataFinal;
        if (data && !mesmoMes)
            continue;
        const QString valor = ini->value(secao + QString::fromLatin1(alias)).toString();
        TnpqParamItem &p = Param(QString::fromLatin1(alias));
        // A value kept that no longer reads (a date) leaves the parameter as it starts.
        try {
            p.SetText(valor);
        } catch (const Exception &) {
        }
        ParamChange(p);
    }
}

void TOrvoDPConsultaLctoSpedBlocoK::GuardarParametros()
{
    const std::unique_ptr<QSettings> ini = CriarINIModuloCfg();
    const QString secao = SecaoPreferencias() + u'/';
    for (const char *alias : kGuardados)
        ini->setValue(secao + QString::fromLatin1(alias), Param(QString::fromLatin1(alias)).Text());
    ini->setValue(secao + QString::fromLatin1(kMesGuardado), MesSelecionado().toString(Qt::ISODate));
}

// ---- the run ------------------------------------------------------------------------------

void TOrvoDPConsultaLctoSpedBlocoK::ValidarDado()
{
    TnDMPowerParamTab::ValidarDado();
    TConsultaLctoSpedBlocoKConfig c;
    const TnpqParamItem &inicial = Param(QString::fromLatin1(kDataInicial));
    const TnpqParamItem &final = Param(QString::fromLatin1(kDataFinal));
    c.DataInicial = inicial.IsNull() ? QDate() : inicial.AsDate();
    if (!c.DataInicial.isValid())
        throw EnParam(inicial.Alias(), QString::fromUtf8(OrvoSDataInvalida));
    c.DataFinal = final.IsNull() ? QDate() : final.AsDate();
    if (!c.DataFinal.isValid())
        throw EnParam(final.Alias(), QString::fromUtf8(OrvoSDataInvalida));
    if (c.DataFinal < c.DataInicial)
        throw EnParam(final.Alias(), QString::fromUtf8(OrvoSDataFinalMenor));
    // Never company 0 in place of a company left empty, nor a code wrapped into the column.
    const TnpqParamItem &empresa = Param(QString::fromLatin1(kEmpresa));
    qint64 codigo = 0;
    if (empresa.IsNull() || !TextoParaInteiro(empresa.AsString().trimmed(), codigo))
        throw EnParam(empresa.Alias(), QString::fromUtf8(OrvoSEmpresaNaoInformada));
    c.CodigoEmpresa = empresa.AsSmallint();
    if (c.CodigoEmpresa == 0)
        throw EnParam(empresa.Alias(), QString::fromUtf8(OrvoSEmpresaNaoInformada));
    // The branches are required: a list that names none (";") is none, never every branch.
    const TnpqParamItem &estab = Param(QString::fromLatin1(kEstab));
    c.CodigoEstab = estab.AsString();
    if (!estab.IsNull()
        && NoParametro(estab.Alias(), [&] { return FilterInterval(QStringLiteral("K.C"), c.CodigoEstab, tvfNumerico); })
               .trimmed()
               .isEmpty())
        throw EnParam(estab.Alias(), estab.MensagemRequerido());
    // A branch given alone beyond the column's range names none.
    for (const QString &peca : c.CodigoEstab.split(u';')) {
        qint64 filial = 0;
        if (TextoParaInteiro(peca.trimmed(), filial) && (filial < std::numeric_limits<qint16>::min() || filial > std::numeric_limits<qint16>::max()))
            throw EnParam(estab.Alias(), estab.MensagemForaDaFaixa(peca.trimmed()));
    }
    c.CodigoPessoa = Param(QString::fromLatin1(kPessoa)).AsString();
    c.CodigoProduto = Param(QString::fromLatin1(kProduto)).AsString();
    c.CodigoNCM = Param(QString::fromLatin1(kNCM)).AsString().trimmed();
    FValidado = c;
}

// The optional filters of what ValidarDado kept, once the required parameters are known to be
// there: a value that is not valid is refused on its parameter before anything runs.
void TOrvoDPConsultaLctoSpedBlocoK::ConferirFiltros()
{
    const auto conferir = [this](const char *alias, const QString &texto, TTipoValorFiltro tipo) {
        NoParametro(QString::fromLatin1(alias), [&] { return FilterInterval(QStringLiteral("K.C"), texto, tipo); });
    };
    conferir(kPessoa, FValidado.CodigoPessoa, tvfNumerico);
    conferir(kProduto, FValidado.CodigoProduto, tvfNumerico);
    conferir(kNCM, FValidado.CodigoNCM, tvfTexto);
    FConfig = FValidado;
}

void TOrvoDPConsultaLctoSpedBlocoK::Executar()
{
    TnDMPowerParamTab::Executar();
    ConferirFiltros();
    const std::unique_ptr<TnProgresso> progresso = CriarProgresso(this);
    progresso->MostrarSimples(QString::fromUtf8(OrvoSBuscandoRotinasBlocoK));

    // Every family into datasets of its own first; the tabs change only once all were read.
    struct TnLido {
        std::unique_ptr<TnClientDataSet> Mestre, Detalhe;
    };
    std::vector<TnLido> lidos;
    for (quint16 registro : kRegistros) {
        std::unique_ptr<IRelacionarRotinaBlocoK> rotina = FFabrica->PegarRotina(registro);
        TnLido lido{std::make_unique<TnClientDataSet>(), nullptr};
        if (AbaDe(registro).Detalhe())
            lido.Detalhe = std::make_unique<TnClientDataSet>();
        rotina->SetConfig(FConfig).SetCdsMestre(lido.Mestre.get()).SetCdsDetalhe(lido.Detalhe.get()).Relacionar();
        lidos.push_back(std::move(lido));
    }
    for (size_t i = 0; i < kRegistros.size(); ++i) {
        TnAbaResultado &aba = AbaDe(kRegistros[i]);
        aba.Dados.DisableControls();
        aba.Dados.AssumirLinhas(*lidos[i].Mestre);
        aba.Dados.GridBands().CopiarDe(lidos[i].Mestre->GridBands());
        if (aba.Detalhe())
            aba.Detalhe()->AssumirLinhas(*lidos[i].Detalhe);
        aba.Dados.EnableControls();
        aba.Dados.GridBands().AtualizarBandasGrid();
    }
    ResultadoAlterado();
    if (Form()) // what the user ran in the window
        GuardarParametros();
}

static TnRegistrador<TOrvoDPConsultaLctoSpedBlocoK> gRegistro("TOrvoDPConsultaLctoSpedBlocoK");
