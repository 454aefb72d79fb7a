// The inventory entry register on the desktop (offscreen): one entry typed through the real
// register page, its product created from the panel under the product code.
#include "Bibliotecas.h"
#include "InteracaoTeste.h"
#include "LctoInvTeste.h"
#include "QtCadastro.h"
#include "QtEditores.h"
#include "QtForms.h"
#include "QtGrade.h"
#include "QtTeste.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

namespace {

class LctoInvQtBanco : public BancoLctoInv {
protected:
    void SetUp() override
    {
        BancoLctoInv::SetUp();
        if (IsSkipped())
            return;
        Referencia(true);
        con().Executar("insert into GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, APELIDOGRUPOPRODUTO) "
                       "values (1, 3, 'FERRAGEM')");
        FForm = qobject_cast<TnFrmCadastro *>(CriarFormModulo(CriarDM(QStringLiteral("TOrvoDMLctoInv")), nullptr));
        ASSERT_NE(FForm, nullptr);
        FForm->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (FForm)
            delete FForm.data();
        BancoLctoInv::TearDown();
    }
    TnEditor *Editor(const QString &nome) { return FForm->Painel()->Editor(nome); }
    // Products 501 and 502, and the window active for the keys and clicks of the case.
    void ProdutosEJanelaAtiva()
    {
        for (const char *p : {"(1, 501, 'R-501', 'Prego')", "(1, 502, 'R-502', 'Martelo')"})
            con().Executar(QStringLiteral("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, "
                                          "DESCRPRODUTO) values %1").arg(QString::fromLatin1(p)));
        FForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
    }
    // Types into a control and leaves it, as the user does with Tab.
    void Digitar(const QString &nome, const QString &texto) { teste::Digitar(FForm->Painel(), nome, texto); }
    QPointer<TnFrmCadastro> FForm;
    TnInteracaoTeste FUsuario;
};

} // namespace

TEST_F(LctoInvQtBanco, DigitarUmLancamentoComProdutoNovo)
{
    TnPainelCadastro *p = FForm->Painel();
    EXPECT_EQ(FForm->windowTitle(), QString::fromUtf8("Lançamentos do Inventário"));
    EXPECT_TRUE(FForm->Inserindo()); // an empty register starts a new entry
    ASSERT_NE(Editor("pDescrProduto"), nullptr);
    ASSERT_NE(Editor("edValorTotal"), nullptr);

    // The company identifies products by reference: a reference nobody has is refused, the
    // code stays empty, and leaving it empty proposes the next free code and opens the panel.
    con().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO) "
                   "values (1, 899, 'R-899', 'Antigo')");
    Digitar("CODIGOPRODUTO", "R-900");
    EXPECT_EQ(FUsuario.Avisos, QStringList({QString::fromUtf8("Não foi possível encontrar a referência do produto!")}));
    FUsuario.Avisos.clear();
    EXPECT_EQ(Editor("CODIGOPRODUTO")->Texto(), "900");
    EXPECT_TRUE(Editor("pDescrProduto")->Habilitado());
    Digitar("pReferenProduto", "R-900");
    Digitar("pCodigoGrupoProduto", "ferragem"); // the group's alias becomes its code
    EXPECT_EQ(Editor("pCodigoGrupoProduto")->Texto(), "3");
    Digitar("pDescrProduto", "Produto novo");
    Digitar("pUnidadeMedida", "UN");

    Editor("MOTIVOINVENTARIO")->SetTexto(QString::fromUtf8("No final no período"));
    emit Editor("MOTIVOINVENTARIO")->Editado();
    Digitar("QTDEESTOQUE", "-2"); // no sign can be typed
    Digitar("PRECOUNIT", "3,5");
    EXPECT_EQ(Editor("edValorTotal")->Texto(), "7,00");
    // The company does not detail ICMS: no rate to type, and VALORICMS saved as 0.
    EXPECT_FALSE(Editor("edValorAliquota")->Habilitado());
    EXPECT_FALSE(Editor("VALORICMS")->Habilitado());
    teste::Capturar(FForm, "lancamento_inventario");
    p->Paginas()->setCurrentIndex(0);
    teste::Capturar(FForm, "lancamento_produto");

    p->Botao(brGravar)->trigger();
    EXPECT_TRUE(FUsuario.Avisos.isEmpty()) << FUsuario.Avisos.join('|').toStdString();
    EXPECT_FALSE(FForm->Inserindo());
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 900 and MOTIVOINVENTARIO = 1 and QTDEESTOQUE = 2 and "
                                "PRECOUNIT = 3.5 and ORIGEMDADO = 2 and VALORICMS = 0"), 1);
    EXPECT_EQ(Linhas("PRODUTO", "CODIGOPRODUTO = 900 and REFERENPRODUTO = 'R-900' and CODIGOGRUPOPRODUTO = 3 and "
                                "DESCRPRODUTO = 'Produto novo' and UNIDADEMEDIDA = 'UN'"), 1);
    // The stored entry's panel shows its product and is closed.
    EXPECT_EQ(Editor("pDescrProduto")->Texto(), "Produto novo");
    EXPECT_FALSE(Editor("pDescrProduto")->Habilitado());
}

// The keyboard of a register window, and a new entry's values copied from the previous one:
// tinted and named under the record until the user changes or leaves them, a number
// selected whole when the user enters it, so that typing replaces it.
TEST_F(LctoInvQtBanco, TecladoEValoresCopiados)
{
    ProdutosEJanelaAtiva();
    TnPainelCadastro *p = FForm->Painel();
    EXPECT_EQ(p->Botao(brIncluir)->toolTip(), "Incluir (Insert ou Ctrl+N)");
    EXPECT_EQ(p->Botao(brGravar)->toolTip(), "Gravar (Ctrl+S ou F10)");
    EXPECT_EQ(p->Botao(brExcluir)->toolTip(), "Excluir (Ctrl+Del)");
    EXPECT_EQ(p->Botao(brCancelar)->toolTip(), "Cancelar (Esc)");
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k, m);
        QApplication::processEvents();
    };
    auto *qtde = qobject_cast<QLineEdit *>(Editor("QTDEESTOQUE")->Entrada());
    auto *custo = qobject_cast<QLineEdit *>(Editor("PRECOUNIT")->Entrada());
    ASSERT_NE(qtde, nullptr);
    ASSERT_NE(custo, nullptr);

    // The first entry copies nothing; Ctrl+S saves it.
    EXPECT_FALSE(p->AvisoCopia()->isVisibleTo(FForm));
    Digitar("CODIGOPRODUTO", "R-501");
    Editor("MOTIVOINVENTARIO")->SetTexto(QString::fromUtf8("No final no período"));
    emit Editor("MOTIVOINVENTARIO")->Editado();
    Digitar("QTDEESTOQUE", "20010,5");
    Digitar("PRECOUNIT", "3,5");
    custo->setFocus();
    tecla(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(FForm->Inserindo());
    EXPECT_TRUE(FUsuario.Avisos.isEmpty()) << FUsuario.Avisos.join('|').toStdString();
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 501 and QTDEESTOQUE = 20010.5"), 1);

    // Insert: a new entry with the quantity and cost of the previous one, marked.
    tecla(Qt::Key_Insert);
    ASSERT_TRUE(FForm->Inserindo());
    EXPECT_TRUE(Editor("QTDEESTOQUE")->Destacado());
    EXPECT_TRUE(Editor("PRECOUNIT")->Destacado());
    EXPECT_FALSE(Editor("CODIGOPRODUTO")->Destacado());
    EXPECT_TRUE(p->AvisoCopia()->isVisibleTo(FForm));
    EXPECT_EQ(p->AvisoCopia()->text(), QString::fromUtf8("Valores copiados do registro anterior: Quantidade e Custo "
                                                         "Unitário. Digite para substituir."));
    // The focus is in the product, which the user types first.
    EXPECT_EQ(QApplication::focusWidget(), Editor("CODIGOPRODUTO")->Entrada());
    Digitar("CODIGOPRODUTO", "R-502");
    p->Paginas()->setCurrentWidget(qtde->parentWidget());
    teste::Capturar(FForm, "lancamento_copiado");

    // A click into the quantity selects it whole: "200" replaces it.
    QTest::mouseClick(qtde, Qt::LeftButton, {}, QPoint(qtde->width() / 2, qtde->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(qtde->hasFocus());
    EXPECT_FALSE(qtde->text().isEmpty());
    EXPECT_EQ(qtde->selectedText(), qtde->text());
    QTest::keyClicks(qtde, "200");
    EXPECT_EQ(qtde->text(), "200");
    EXPECT_FALSE(Editor("QTDEESTOQUE")->Destacado());
    EXPECT_TRUE(Editor("PRECOUNIT")->Destacado());
    EXPECT_EQ(p->AvisoCopia()->text(),
              QString::fromUtf8("Valor copiado do registro anterior: Custo Unitário. Digite para substituir."));
    // Entering the cost by keyboard selects it whole too; leaving it keeps the mark, which
    // goes at the first key typed there.
    custo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(custo->selectedText(), custo->text());
    Editor("MOTIVOINVENTARIO")->SetTexto(QString::fromUtf8("No final no período"));
    emit Editor("MOTIVOINVENTARIO")->Editado();
    EXPECT_TRUE(Editor("PRECOUNIT")->Destacado());
    QTest::mouseClick(custo, Qt::LeftButton, {}, QPoint(5, custo->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(custo, "4");
    EXPECT_EQ(custo->text(), "4");
    EXPECT_FALSE(Editor("PRECOUNIT")->Destacado());
    EXPECT_FALSE(p->AvisoCopia()->isVisibleTo(FForm));

    // F10 saves, with the focus anywhere in the window.
    qtde->setFocus();
    tecla(Qt::Key_F10);
    EXPECT_TRUE(FUsuario.Avisos.isEmpty()) << FUsuario.Avisos.join('|').toStdString();
    EXPECT_FALSE(FForm->Inserindo());
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 502 and QTDEESTOQUE = 200 and PRECOUNIT = 4"), 1);

    // Ctrl+Del deletes the current entry, also from inside a line.
    FUsuario.Responder(mbYes, QString::fromUtf8("Confirma a exclusão do registro?"));
    qtde->setFocus();
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 502"), 0);
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 501"), 1);

    // Ctrl+N starts a new entry; Esc cancels it and leaves the window open; a second Esc,
    // with nothing being edited, closes it.
    qtde->setFocus();
    tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(FForm->Inserindo());
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(FForm->Inserindo());
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(Linhas("LCTOINV"), 1);
    tecla(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(FForm.isNull() || !FForm->isVisible());
}

// A new entry focuses its copied quantity by itself; the user goes to the product's page
// and back and clicks into the quantity and the cost with the mouse: each first click
// selects the whole value and the key typed replaces it (not "58,877" from "5" over
// 8,877). A second click places the caret. Esc asks before it drops what was typed
// (Enter keeps editing); with nothing typed it cancels at once.
TEST_F(LctoInvQtBanco, CliqueSubstituiValorCopiadoEEscPergunta)
{
    ProdutosEJanelaAtiva();
    TnPainelCadastro *p = FForm->Painel();
    auto *qtde = qobject_cast<QLineEdit *>(Editor("QTDEESTOQUE")->Entrada());
    auto *custo = qobject_cast<QLineEdit *>(Editor("PRECOUNIT")->Entrada());
    ASSERT_NE(qtde, nullptr);
    ASSERT_NE(custo, nullptr);
    const auto motivo = [this] {
        Editor("MOTIVOINVENTARIO")->SetTexto(QString::fromUtf8("No final no período"));
        emit Editor("MOTIVOINVENTARIO")->Editado();
    };
    const auto clicar = [](QLineEdit *l) {
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(l->width() / 2, l->height() / 2));
        QApplication::processEvents();
    };
    Digitar("CODIGOPRODUTO", "R-501");
    motivo();
    Digitar("QTDEESTOQUE", "8,877");
    Digitar("PRECOUNIT", "13");
    p->Acionar(brGravar);
    ASSERT_FALSE(FForm->Inserindo());

    p->Paginas()->setCurrentWidget(qtde->parentWidget());
    p->Acionar(brIncluir);
    ASSERT_TRUE(FForm->Inserindo());
    QApplication::processEvents();
    p->Paginas()->setCurrentIndex(0);
    Digitar("CODIGOPRODUTO", "R-502");
    motivo();
    p->Paginas()->setCurrentWidget(qtde->parentWidget());
    QApplication::processEvents();
    EXPECT_TRUE(Editor("QTDEESTOQUE")->Destacado());
    EXPECT_TRUE(Editor("PRECOUNIT")->Destacado());
    EXPECT_TRUE(p->AvisoCopia()->isVisibleTo(FForm));
    qtde->setFocus(Qt::OtherFocusReason); // as the page shown gives it
    QApplication::processEvents();
    clicar(qtde);
    ASSERT_TRUE(qtde->hasFocus());
    QTest::keyClicks(qtde, "5");
    EXPECT_EQ(qtde->text(), "5");
    // The first key takes the quantity's mark and its name off the line at once.
    EXPECT_FALSE(Editor("QTDEESTOQUE")->Destacado());
    EXPECT_EQ(p->AvisoCopia()->text(),
              QString::fromUtf8("Valor copiado do registro anterior: Custo Unitário. Digite para substituir."));
    clicar(custo);
    QTest::keyClicks(custo, "7");
    EXPECT_EQ(custo->text(), "7");
    EXPECT_FALSE(p->AvisoCopia()->isVisibleTo(FForm));
    teste::Capturar(FForm, "lancamento_clique_substitui");
    // A second click into the focused cost places the caret: what is typed goes in.
    clicar(custo);
    EXPECT_TRUE(custo->selectedText().isEmpty());
    QTest::keyClicks(custo, "1");
    EXPECT_EQ(custo->text().size(), 2);
    custo->selectAll();
    QTest::keyClicks(custo, "7");
    p->Acionar(brGravar);
    EXPECT_TRUE(FUsuario.Avisos.isEmpty()) << FUsuario.Avisos.join('|').toStdString();
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 502 and QTDEESTOQUE = 5 and PRECOUNIT = 7"), 1);

    // Esc with a value typed asks, as closing does; Enter (the default) keeps editing.
    const auto esc = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    };
    // Incluir shows the product's page with the focus in it; the user clicks the quantity's
    // tab, then into the copied quantity.
    p->Acionar(brIncluir);
    ASSERT_TRUE(FForm->Inserindo());
    EXPECT_EQ(QApplication::focusWidget(), Editor("CODIGOPRODUTO")->Entrada());
    EXPECT_FALSE(qtde->isVisible());
    QTabBar *abas = p->Paginas()->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(p->Paginas()->indexOf(qtde->parentWidget())).center());
    QApplication::processEvents();
    ASSERT_TRUE(qtde->isVisible());
    clicar(qtde);
    ASSERT_TRUE(qtde->hasFocus());
    QTest::keyClicks(qtde, "3");
    FUsuario.Responder(mbCancel, QString::fromUtf8("Deseja gravar as alterações"));
    esc();
    EXPECT_EQ(FUsuario.Padroes.last(), int(mbCancel));
    EXPECT_TRUE(FForm->Inserindo());
    EXPECT_EQ(qtde->text(), "3");
    FUsuario.Responder(mbNo);
    esc();
    EXPECT_FALSE(FForm->Inserindo());
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(Linhas("LCTOINV"), 2);
    // An edit of a stored entry asks too; nothing typed: no question.
    const int perguntas = int(FUsuario.Perguntas.size());
    p->Acionar(brIncluir);
    esc();
    EXPECT_FALSE(FForm->Inserindo());
    p->Acionar(brAlterar);
    esc();
    EXPECT_EQ(FUsuario.Perguntas.size(), perguntas);
    p->Acionar(brAlterar);
    clicar(qtde);
    QTest::keyClicks(qtde, "9");
    FUsuario.Responder(mbNo);
    esc();
    EXPECT_EQ(FUsuario.Perguntas.size(), perguntas + 1);
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 502 and QTDEESTOQUE = 5"), 1);
}

// A delete the database refuses (a product its entries still use) leaves the register on
// that product.
TEST_F(LctoInvQtBanco, ExclusaoRecusadaFicaNoProduto)
{
    con().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO) values "
                   "(1, 1001, 'R-1001', 'Prego'), (1, 1002, 'R-1002', 'Martelo')");
    con().Executar("insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, CODIGOPRODUTO, MOTIVOINVENTARIO, "
                   "QTDEESTOQUE, PRECOUNIT, DATAHORALCTOINV, CODIGOUSUARIO, ORIGEMDADO) "
                   "values (1, 1, '2020-01-31', 1001, 1, 1, 1, '2020-02-01 08:00:00', 1, 2)");
    TnBibliotecas::Carregar("Ulmar");
    QPointer<TnFrmCadastro> produtos =
        qobject_cast<TnFrmCadastro *>(CriarFormModulo(CriarDM(QStringLiteral("TUlmarDMProduto")), nullptr));
    ASSERT_NE(produtos, nullptr);
    const auto fechar = qScopeGuard([&produtos] { delete produtos.data(); });
    produtos->show();
    QApplication::processEvents();
    TnPainelCadastro *p = produtos->Painel();
    TnClientDataSet &ds = p->Modulo()->nClientDataSet();
    ASSERT_TRUE(ds.Locate("CODIGOPRODUTO", 1001));
    FUsuario.Responder(mbYes, QString::fromUtf8("Confirma a exclusão do registro?"));
    p->Botao(brExcluir)->trigger();
    EXPECT_EQ(FUsuario.Avisos,
              QStringList({QString::fromUtf8("Este registro não pode ser excluído: ainda é usado por outros registros.")}));
    EXPECT_EQ(p->Editor("CODIGOPRODUTO")->Texto(), "1001");
    EXPECT_EQ(p->Editor("DESCRPRODUTO")->Texto(), "Prego");
    EXPECT_EQ(ds.FieldByName("CODIGOPRODUTO").AsInteger(), 1001);
    EXPECT_EQ(Linhas("PRODUTO", "CODIGOPRODUTO = 1001"), 1);
    teste::Capturar(produtos, "produto_exclusao_recusada");
}

// The property tab of an entry: Ctrl+S saves a new entry from inside it, as the button does;
// a new entry's first field takes the focus whatever tab was showing; a stored line shows
// its property indicator from the start.
TEST_F(LctoInvQtBanco, AbaPropriedade)
{
    con().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO) values "
                   "(1, 501, 'R-501', 'Prego'), (1, 502, 'R-502', 'Martelo')");
    con().Executar("insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, CODIGOPRODUTO, MOTIVOINVENTARIO, "
                   "QTDEESTOQUE, PRECOUNIT, DATAHORALCTOINV, CODIGOUSUARIO, ORIGEMDADO) "
                   "values (1, 1, '2020-01-31', 502, 1, 4, 2, '2020-02-01 08:00:00', 1, 2)");
    con().Executar("insert into LCTOINVPROPRIEDADE (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, CODIGOPRODUTO, "
                   "MOTIVOINVENTARIO, SEQ, INDICADORPROPRIEDADE, QUANTIDADE, PRECOUNIT) "
                   "values (1, 1, '2020-01-31', 502, 1, 1, 0, 4, 2)");
    delete FForm.data();
    FForm = qobject_cast<TnFrmCadastro *>(CriarFormModulo(CriarDM(QStringLiteral("TOrvoDMLctoInv")), nullptr));
    ASSERT_NE(FForm, nullptr);
    FForm->show();
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
    TnPainelCadastro *p = FForm->Painel();
    TnPainelCadastro *prop = nullptr;
    for (TnPainelCadastro *d : FForm->PaineisDetalhe())
        if (d->Modulo()->ClassName() == "TOrvoDMLctoInvPropriedade")
            prop = d;
    ASSERT_NE(prop, nullptr);
    int aba = -1;
    for (int i = 0; i < p->Paginas()->count(); ++i)
        if (p->Paginas()->tabText(i).startsWith("Propriedade"))
            aba = i;
    ASSERT_GE(aba, 0);

    // The stored line of the entry first shown: "Estoque Próprio", not a blank.
    ASSERT_EQ(p->Modulo()->nClientDataSet().FieldByName("CODIGOPRODUTO").AsInteger(), 502);
    p->Paginas()->setCurrentIndex(aba);
    QApplication::processEvents();
    const QString proprio = QString::fromUtf8("Estoque Próprio");
    if (TnEditor *e = prop->Editor("INDICADORPROPRIEDADE"))
        EXPECT_EQ(e->Texto(), proprio);
    else {
        ASSERT_NE(prop->Grade(), nullptr);
        const QAbstractItemModel *m = prop->Grade()->model();
        int coluna = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "Indicador Propr.")
                coluna = c;
        ASSERT_GE(coluna, 0);
        EXPECT_EQ(m->index(0, coluna).data().toString(), proprio);
    }
    teste::Capturar(FForm, "lancamento_aba_propriedade");

    // Incluir with the property tab showing: the focus goes to the entry's product.
    p->Botao(brIncluir)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(FForm->Inserindo());
    EXPECT_EQ(QApplication::focusWidget(), Editor("CODIGOPRODUTO")->Entrada());
    Digitar("CODIGOPRODUTO", "R-501");
    Editor("MOTIVOINVENTARIO")->SetTexto(QString::fromUtf8("No final no período"));
    emit Editor("MOTIVOINVENTARIO")->Editado();
    Digitar("QTDEESTOQUE", "3");
    Digitar("PRECOUNIT", "1,5");

    // Ctrl+S from inside the property tab saves the entry.
    p->Paginas()->setCurrentIndex(aba);
    QApplication::processEvents();
    QWidget *dentro = prop->Grade() ? static_cast<QWidget *>(prop->Grade()) : prop;
    dentro->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(prop->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == prop);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(FUsuario.Avisos.isEmpty()) << FUsuario.Avisos.join('|').toStdString();
    EXPECT_FALSE(FForm->Inserindo());
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 501 and QTDEESTOQUE = 3"), 1);
}
