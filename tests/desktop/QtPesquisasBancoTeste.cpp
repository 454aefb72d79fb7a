// Every lookup the program's classes declare, answered as the user does: one case per class
// (the libraries' registers and processes), each of its lookups opened from its "…" (the
// register page's control, a register grid's cell, a process parameter), a row picked in
// the search, and the field or parameter then holding that row's code, whatever the field
// is called (CODIGOPESSOAPART takes the people's CODIGOPESSOA, CODIGOINSUMO the product's
// CODIGOPRODUTO).
#include "BancoOrvo.h"
#include "InteracaoTeste.h"
#include "QtCadastro.h"
#include "QtEditores.h"
#include "QtGrade.h"
#include "QtPainelCadastro.h"
#include "QtProcesso.h"
#include "QtTeste.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

namespace {

const char *const kBibliotecas[] = {"Ulmar", "Quen", "Telso", "OrvoCore", "OrvoPrefs", "OrvoQuery"};

// The registers and processes of the program's libraries (consultations only show).
std::vector<std::string> ClassesDoPrograma()
{
    for (const char *b : kBibliotecas)
        TnBibliotecas::Carregar(QString::fromLatin1(b));
    std::vector<std::string> r;
    for (const QString &nome : Registro().Classes())
        if (const TnClasseInfo *info = Registro().Classe(nome); info && info->PegarTipoObjeto
                                                                   && info->PegarTipoObjeto() != 2)
            r.push_back(nome.toStdString());
    TnBibliotecas::DescarregarTodas();
    return r;
}

class PesquisasQtBanco : public BancoOrvo, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        BancoOrvo::SetUp();
        if (IsSkipped())
            return;
        for (const char *b : kBibliotecas)
            TnBibliotecas::Carregar(QString::fromLatin1(b));
        SelecionarData(QDate(2024, 6, 1));
        Selecao().GetParams("DataLctoFis_MENORIGUAL").SetValue(QDate(2024, 6, 1));
        Selecao().GetParams("DataLctoFis_MAIORIGUAL").SetValue(QDate(2024, 6, 30));
        Selecao().Refresh();
        // Two rows of every consultation a lookup names, codes distinct from one another.
        con().Executar("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (2, 'Beta')");
        con().Executar("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 5, 'Filial Cinco')");
        con().Executar("insert into GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, CLASSIFGRUPOPRODUTO, "
                       "TIPOGRUPOPRODUTO, DESCRGRUPOPRODUTO) values (1, 31, '1', 2, 'Ferragens'), "
                       "(1, 32, '2', 2, 'Madeiras')");
        con().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, CODIGOGRUPOPRODUTO, DESCRPRODUTO, "
                       "UNIDADEMEDIDA, INDICADORTIPO) values (1, 41, 31, 'Parafuso', 'UN', 0), "
                       "(1, 42, 32, 'Tábua', 'UN', 1)");
        con().Executar("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (71, 'Fornecedor A'), "
                       "(72, 'Fornecedor B')");
        con().Executar("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO) values (81, 'Ana'), (82, 'Bruno')");
        for (const char *data : {"2024-05-01", "2024-06-01"})
            con().Executar(QStringLiteral("insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, "
                                          "CODIGOPRODUTO, MOTIVOINVENTARIO, QTDEESTOQUE, PRECOUNIT, VALORICMS, "
                                          "VALORPIS, VALORCOFINS, DATAHORALCTOINV, CODIGOUSUARIO, ORIGEMDADO) "
                                          "values (1, 1, '%1', 41, 1, 1, 1, 0, 0, 0, '%1 10:00:00', 1, 2)")
                               .arg(QString::fromLatin1(data)));
    }
    void TearDown() override
    {
        if (FForm)
            delete FForm.data();
        BancoOrvo::TearDown();
    }

    // Opens the search the next modal window is, picks its last row and answers the code
    // the row holds (its key's last column, as the user reads it in the grid).
    QString EscolherNaPesquisa(const QString &classe)
    {
        std::unique_ptr<TnDataModule> consulta(CriarDMNovo(classe));
        auto *cadastro = qobject_cast<TnDMClientDataSet *>(consulta.get());
        const QStringList chave = cadastro ? NomesDaLista(cadastro->ChavePrimaria()) : QStringList();
        auto codigo = std::make_shared<QString>();
        teste::QuandoModal([chave, codigo, classe](QWidget *w) {
            auto *dlg = qobject_cast<TnDlgPesquisa *>(w);
            if (!dlg) {
                ADD_FAILURE() << "no search for " << classe.toStdString();
                w->close();
                return;
            }
            TnGradeDataSet *g = dlg->Grade();
            // Every column says what it holds: no two captions alike (a code's lookup result
            // named like a column of the search itself is qualified by the code's caption).
            QStringList captions;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                captions << g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(captions.size(), QSet<QString>(captions.begin(), captions.end()).size())
                << classe.toStdString() << ": " << captions.join('|').toStdString();
            const int linhas = g->model()->rowCount();
            EXPECT_GE(linhas, 1) << classe.toStdString() << ": the search shows no row";
            if (linhas > 0)
                g->setCurrentIndex(g->model()->index(linhas - 1, 0));
            TnClientDataSet *ds = g->Modelo()->DataSet();
            if (ds && !ds->IsEmpty() && !chave.isEmpty()) {
                const TnField &f = ds->FieldByName(chave.last());
                *codigo = f.DataType() == ftDate ? f.AsDate().toString("dd/MM/yyyy") : f.AsString();
            }
            teste::Clicar(w, "Ok");
        });
        FUltimo = codigo;
        return {};
    }
    QString Escolhido() const { return FUltimo ? *FUltimo : QString(); }
    // Until the search was answered (a grid's cell searches once its editor has closed).
    void Esperar()
    {
        QTest::qWaitFor([this] { return !Escolhido().isEmpty(); }, 10000);
        QApplication::processEvents();
    }
    static QString Texto(const TnField &f)
    {
        return f.DataType() == ftDate ? f.AsDate().toString("dd/MM/yyyy") : f.AsString();
    }

    // The lookups of a register's page or grid (its own, or a detail's in its window).
    int PesquisarNoCadastro(TnFrmCadastro *form, TnPainelCadastro *p)
    {
        TnDMClientDataSet *dm = p->Modulo();
        TnClientDataSet &ds = dm->nClientDataSet();
        int feitas = 0;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TnField &f = ds.Fields(i);
            const QString classe = f.Def().ClasseLookup.trimmed();
            if (classe.isEmpty())
                continue;
            if (ds.State() == dsBrowse && p->Botao(brIncluir)->isEnabled())
                p->Botao(brIncluir)->trigger();
            // A property line names its participant for stock of or with third parties.
            if (TnField *indicador = ds.FindField("INDICADORPROPRIEDADE"); indicador && ds.State() != dsBrowse)
                teste::Digitar(p, indicador->FieldName(), indicador->Def().TextoDoValor("1"));
            if (TnGradeDataSet *g = p->Grade()) {
                const int coluna = g->Modelo()->Coluna(&f);
                const QModelIndex celula = g->Modelo()->index(qMax(0, g->Modelo()->LinhaAtual()), coluna);
                if (coluna < 0 || !(g->Modelo()->flags(celula) & Qt::ItemIsEditable))
                    continue; // not offered to typing: filled by the master or the selection
                g->setCurrentIndex(celula);
                g->edit(celula);
                auto *linha = g->viewport()->findChild<QLineEdit *>();
                QAction *pesquisar = linha ? linha->findChild<QAction *>("actPesquisar") : nullptr;
                EXPECT_NE(pesquisar, nullptr) << GetParam() << " " << f.FieldName().toStdString();
                if (!pesquisar)
                    continue;
                EscolherNaPesquisa(classe);
                pesquisar->trigger();
            } else {
                TnEditor *e = p->Editor(f.FieldName());
                if (!e || !e->Habilitado() || !e->Widget()->isVisibleTo(form))
                    continue;
                EXPECT_EQ(e->Tipo(), tePesquisa) << f.FieldName().toStdString();
                EscolherNaPesquisa(classe);
                emit e->Pesquisar();
            }
            Esperar();
            EXPECT_FALSE(Escolhido().isEmpty()) << GetParam() << " " << f.FieldName().toStdString();
            EXPECT_EQ(Texto(f), Escolhido()) << GetParam() << " " << f.FieldName().toStdString() << " ("
                                             << classe.toStdString() << ")";
            ++feitas;
        }
        if (ds.State() != dsBrowse)
            ds.Cancel();
        return feitas;
    }

    // The lookups of a process's parameters.
    int PesquisarNoProcesso(TnFrmProcesso *form, TnDMPowerParam *dm)
    {
        int feitas = 0;
        TnpqPowerParam &params = dm->PowerParam();
        for (int i = 0; i < params.Count(); ++i) {
            const TnpqParamItem &p = params.Items(i);
            TnEditor *e = form->Editor(p.Alias());
            if (p.ClasseLookup().trimmed().isEmpty() || !e || !e->Habilitado() || !e->Widget()->isVisibleTo(form))
                continue;
            EscolherNaPesquisa(p.ClasseLookup());
            emit e->Pesquisar();
            Esperar();
            const QString texto = e->Texto().trimmed();
            EXPECT_FALSE(Escolhido().isEmpty()) << GetParam() << " " << p.Alias().toStdString();
            EXPECT_TRUE(texto == Escolhido() || texto.endsWith("; " + Escolhido()))
                << GetParam() << " " << p.Alias().toStdString() << ": " << texto.toStdString() << " <> "
                << Escolhido().toStdString();
            ++feitas;
        }
        return feitas;
    }

    QPointer<TnFrmModulo> FForm;
    std::shared_ptr<QString> FUltimo;
    TnInteracaoTeste FUsuario;
};

} // namespace

TEST_P(PesquisasQtBanco, CadaPesquisaPreencheOCampoQueAAbriu)
{
    const QString classe = QString::fromStdString(GetParam());
    TnDataModule *dm = CriarDM(classe);
    ASSERT_NE(dm, nullptr);
    FForm = CriarFormModulo(dm, nullptr);
    ASSERT_NE(FForm, nullptr);
    FForm->show();
    QApplication::processEvents();
    int feitas = 0;
    if (auto *cadastro = qobject_cast<TnFrmCadastro *>(FForm.data()); cadastro && cadastro->Painel())
        for (TnPainelCadastro *p : QList<TnPainelCadastro *>{cadastro->Painel()} + cadastro->PaineisDetalhe()) {
            // A detail's lines hang from a stored master row.
            if (p != cadastro->Painel() && cadastro->Painel()->Modulo()->nClientDataSet().State() != dsBrowse)
                cadastro->Painel()->Modulo()->nClientDataSet().Cancel();
            feitas += PesquisarNoCadastro(cadastro, p);
        }
    else if (auto *processo = qobject_cast<TnFrmProcesso *>(FForm.data()))
        feitas = PesquisarNoProcesso(processo, qobject_cast<TnDMPowerParam *>(dm));
    if (feitas == 0)
        GTEST_SKIP() << "declares no lookup the user can open";
    teste::Capturar(FForm, QStringLiteral("pesquisa_") + classe);
}

INSTANTIATE_TEST_SUITE_P(Declaradas, PesquisasQtBanco, ::testing::ValuesIn(ClassesDoPrograma()),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });
