// The server stopped and started again while the program is open: the next action
// reconnects, a transaction the loss cut fails as a failure and leaves nothing, and the entry
// register keeps what the user typed so that the save can be repeated. The case runs a
// throwaway PostgreSQL cluster of its own, which it stops and starts (it needs the server's
// programs and root, to run them as the user postgres); the embedded file has no server.
#include "LctoInvTeste.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A cluster in a temporary folder, on a free port of the loopback interface.
class ServidorDescartavel {
public:
    ~ServidorDescartavel()
    {
        if (FLigado)
            PgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    // Empty when it runs; otherwise why not.
    QString Iniciar()
    {
        if (geteuid() != 0)
            return QStringLiteral("é preciso ser root para rodar o servidor como o usuário postgres");
        const passwd *pw = getpwnam("postgres");
        if (!pw)
            return QStringLiteral("não há o usuário postgres");
        QStringList versoes = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versoes.begin(), versoes.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (versoes.isEmpty() || !QFile::exists("/usr/lib/postgresql/" + versoes.last() + "/bin/initdb"))
            return QStringLiteral("os programas do PostgreSQL não estão instalados");
        FBin = "/usr/lib/postgresql/" + versoes.last() + "/bin/";
        if (!FPasta.isValid() || chown(QFile::encodeName(FPasta.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
            return QStringLiteral("a pasta do servidor não pôde ser criada");
        if (!Rodar(FBin + "initdb", {"-D", Dados(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8"}))
            return QStringLiteral("initdb falhou");
        FPorta = PortaLivre();
        if (FPorta <= 0 || !Ligar())
            return QStringLiteral("o servidor não iniciou");
        return QString();
    }
    int Porta() const { return FPorta; }
    bool Ligar()
    {
        FLigado = PgCtl({"-w", "-l", FPasta.filePath("servidor.log"), "-o",
                         QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(FPorta).arg(Dados()),
                         "start"});
        return FLigado;
    }
    bool Desligar()
    {
        FLigado = !PgCtl({"-w", "-m", "fast", "stop"});
        return !FLigado;
    }

private:
    QString Dados() const { return FPasta.filePath("dados"); }
    bool PgCtl(QStringList args)
    {
        args.prepend(Dados());
        args.prepend("-D");
        return Rodar(FBin + "pg_ctl", args);
    }
    static bool Rodar(const QString &programa, const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", programa} + args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static int PortaLivre()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        const bool ok = s >= 0 && bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
                        && getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0;
        if (s >= 0)
            close(s);
        return ok ? ntohs(a.sin_port) : -1;
    }

    QTemporaryDir FPasta;
    QString FBin;
    int FPorta = 0;
    bool FLigado = false;
};

class ReconexaoBanco : public BancoLctoInv {
protected:
    void SetUp() override
    {
        if (!teste::EmPostgres())
            GTEST_SKIP() << "o arquivo embutido não tem servidor que pare";
        if (const QString motivo = FServidor.Iniciar(); !motivo.isEmpty())
            GTEST_SKIP() << "servidor próprio não iniciado: " << motivo.toStdString();
        // The case's database on its own server.
        for (const char *v : {"ORVO_TESTE_PG_HOST", "ORVO_TESTE_PG_PORT", "ORVO_TESTE_PG_DB", "ORVO_TESTE_PG_USER"})
            FAmbiente.append({v, qgetenv(v)});
        qputenv("ORVO_TESTE_PG_HOST", "127.0.0.1");
        qputenv("ORVO_TESTE_PG_PORT", QByteArray::number(FServidor.Porta()));
        qputenv("ORVO_TESTE_PG_DB", "postgres");
        qputenv("ORVO_TESTE_PG_USER", "postgres");
        BancoLctoInv::SetUp();
        if (IsSkipped())
            return;
        Referencia(false);
        con().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, DESCRPRODUTO) values (1, 100, 'Produto')");
    }
    void TearDown() override
    {
        if (FAmbiente.isEmpty())
            return;
        FServidor.Ligar(); // the schema goes with the case
        BancoLctoInv::TearDown();
        for (const auto &[v, valor] : FAmbiente)
            qputenv(v, valor);
    }
    // The server stopped and started again.
    bool Reiniciar() { return FServidor.Desligar() && FServidor.Ligar(); }

    ServidorDescartavel FServidor;
    QList<std::pair<const char *, QByteArray>> FAmbiente;
};

} // namespace

TEST_F(ReconexaoBanco, ProximaAcaoReconectaETransacaoCortadaFalha)
{
    TnDMClientDataSet *dm = Abrir();
    ASSERT_NE(dm, nullptr);
    TnClientDataSet &ds = dm->nClientDataSet();

    // A new entry typed while the server restarted: its save reconnects.
    NovoLcto(dm, 100, 1);
    ASSERT_TRUE(Reiniciar());
    EXPECT_EQ(Falha(dm).toStdString(), "");
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 100"), 1);

    // The server away: the save fails as a lost connection and the register keeps what was
    // typed; once the server is back the same save goes through.
    ds.Edit();
    ds.FieldByName("QTDEESTOQUE").SetAsFloat(8);
    ASSERT_TRUE(FServidor.Desligar());
    try {
        ds.Post();
        ADD_FAILURE() << "gravou sem servidor";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(ErroBanco(e), ebConexao) << e.Message().toStdString();
    }
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("QTDEESTOQUE").AsFloat(), 8.0);
    ASSERT_TRUE(FServidor.Ligar());
    EXPECT_EQ(Falha(dm).toStdString(), "");
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 100 and QTDEESTOQUE = 8"), 1);

    // A transaction the restart cut: its next statement and its commit fail, nothing of it
    // stays, and the next action runs on a new session.
    con().StartTransaction(1);
    con().Executar("update LCTOINV set QTDEESTOQUE = 99 where CODIGOPRODUTO = 100");
    ASSERT_TRUE(Reiniciar());
    EXPECT_THROW(con().Executar("update LCTOINV set PRECOUNIT = 99 where CODIGOPRODUTO = 100"), EDatabaseError);
    EXPECT_THROW(con().Commit(1), Exception);
    EXPECT_FALSE(con().InTransaction());
    EXPECT_EQ(Linhas("LCTOINV", "CODIGOPRODUTO = 100 and QTDEESTOQUE = 8 and PRECOUNIT = 2.5"), 1);
}
