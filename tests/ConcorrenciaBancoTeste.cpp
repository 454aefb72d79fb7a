// Two users at the entry register on one database (two connections: two program instances on
// one SQLite file, or two sessions on the server). A save writes by the entry's key and is
// refused when a column it writes was changed by the other user since the row was read; the
// register then shows the row as the database holds it. What a save stamps itself (the
// moment, the user, the origin) is not compared, so changes of different columns both stand.
#include "LctoInvTeste.h"
#include "InteracaoTeste.h"
#include "Personalizacao.h"
#include "PowerParam.h"
#include "Provider.h"
#include "Variaveis.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const char *const kAlterado = "Registro não encontrado ou alterado por outro usuário.";

class ConcorrenciaRegistroBanco : public BancoLctoInv {
protected:
    void SetUp() override
    {
        BancoLctoInv::SetUp();
        if (IsSkipped())
            return;
        FUsuarioAntes = CodigoUsuarioConectado();
        FNomeAntes = NomeUsuarioConectado();
        DefinirUsuarioConectado(1, QStringLiteral("Um"));
        Referencia(false);
        con().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, DESCRPRODUTO) values (1, 100, 'Produto')");
        // An entry a process wrote (origin 1) by user 1.
        con().Executar("insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, CODIGOPRODUTO, MOTIVOINVENTARIO, "
                       "QTDEESTOQUE, PRECOUNIT, VALORICMS, VALORPIS, VALORCOFINS, DATAHORALCTOINV, CODIGOUSUARIO, "
                       "ORIGEMDADO) values (1, 1, '2020-01-31', 100, 1, 3, 2, 0, 0, 0, '2020-02-01 10:00:00', 1, 1)");
        FOutra = std::make_unique<nDMConexao>(con().Config());
    }
    void TearDown() override
    {
        if (!IsSkipped())
            DefinirUsuarioConectado(FUsuarioAntes, FNomeAntes);
        BancoLctoInv::TearDown();
        FOutra.reset();
    }
    // Runs `f` as the other user (user 2, on the other connection).
    template <class F> void ComoOutro(F f)
    {
        nDMConexao::DefinirAtual(FOutra.get());
        DefinirUsuarioConectado(2, QStringLiteral("Dois"));
        struct Voltar {
            nDMConexao &C;
            ~Voltar()
            {
                nDMConexao::DefinirAtual(&C);
                DefinirUsuarioConectado(1, QStringLiteral("Um"));
            }
        } voltar{con()};
        f();
    }
    static void Mudar(TnDMClientDataSet *dm, const char *campo, double valor)
    {
        dm->nClientDataSet().Edit();
        dm->nClientDataSet().FieldByName(campo).SetAsFloat(valor);
    }
    static double Valor(TnDMClientDataSet *dm, const char *campo)
    {
        return dm->nClientDataSet().FieldByName(campo).AsFloat();
    }

    std::unique_ptr<nDMConexao> FOutra;
    int FUsuarioAntes = 0;
    QString FNomeAntes;
};

} // namespace

TEST_F(ConcorrenciaRegistroBanco, MesmaColunaRecusadaOutraColunaGravada)
{
    TnDMClientDataSet *a = Abrir();
    TnDMClientDataSet *b = nullptr;
    ComoOutro([&] { b = Abrir(); });
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // The other user changes the unit cost; this one the quantity: both stand, although the
    // other's save stamped the moment, the user and the origin this one's save writes too.
    ComoOutro([&] {
        Mudar(b, "PRECOUNIT", 5);
        EXPECT_EQ(Falha(b), QString());
    });
    Mudar(a, "QTDEESTOQUE", 7);
    EXPECT_EQ(Falha(a), QString());
    EXPECT_EQ(Linhas("LCTOINV", "QTDEESTOQUE = 7 and PRECOUNIT = 5 and CODIGOUSUARIO = 1 and ORIGEMDADO = 2"), 1);

    // The other user changes the quantity it read (3) over this one's 7: refused, and its
    // register shows the entry as it is now; typed again over that, it is saved.
    ComoOutro([&] {
        Mudar(b, "QTDEESTOQUE", 9);
        EXPECT_EQ(Falha(b), QString::fromUtf8(kAlterado));
        EXPECT_EQ(b->nClientDataSet().State(), dsBrowse);
        EXPECT_EQ(Valor(b, "QTDEESTOQUE"), 7.0);
        EXPECT_EQ(Valor(b, "PRECOUNIT"), 5.0);
        Mudar(b, "QTDEESTOQUE", 9);
        EXPECT_EQ(Falha(b), QString());
    });
    EXPECT_EQ(Linhas("LCTOINV", "QTDEESTOQUE = 9 and PRECOUNIT = 5 and CODIGOUSUARIO = 2"), 1);
}

// A user keeps the entry open while the other runs the adjustment (by unit cost): a cost
// typed over the adjusted row is refused, and the register shows the adjusted cost.
TEST_F(ConcorrenciaRegistroBanco, CustoSobreLinhaAjustadaRecusado)
{
    ExternalVar("gQTDECASADECIMAL", "2");
    ExternalVar("gQTDECASADECIMALQTD", "4");
    TnDMClientDataSet *a = Abrir();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(Valor(a, "PRECOUNIT"), 2.0);

    TnInteracaoTeste usuario;
    ComoOutro([&] {
        auto *dp = qobject_cast<TnDMPowerParam *>(CriarDM(QStringLiteral("TOrvoDPAjusteInventario")));
        ASSERT_NE(dp, nullptr);
        dp->Param("pCodigoEstab").SetText("1");
        dp->Param("pDataInvent").SetText("31/01/2020");
        dp->Param("pTipoAjuste").SetText(QStringLiteral("Custo Unitário"));
        dp->Param("pValorAjuste").SetText("30");
        usuario.Responder(mbOK);
        dp->Rodar();
    });
    ASSERT_EQ(Linhas("LCTOINV", "PRECOUNIT = 10"), 1);

    Mudar(a, "PRECOUNIT", 4);
    EXPECT_EQ(Falha(a), QString::fromUtf8(kAlterado));
    EXPECT_EQ(Valor(a, "PRECOUNIT"), 10.0);
    EXPECT_EQ(Linhas("LCTOINV", "PRECOUNIT = 10"), 1);
}
