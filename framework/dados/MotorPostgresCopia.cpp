// The server engine's COPY FROM STDIN: which inserts it can take, the rows of a batch sent
// through it, the stream a caller writes rows to (TnCopia), and the analysis of a table a
// transaction fills by the thousands.
#include "MotorPostgresInterno.h"

namespace Q_DECL_HIDDEN motorpg {

void AnalisarCopia(Preparado &p)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*insert\\s+into\\s+([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)\\s*"
                       "\\(([^()]*)\\)\\s*values\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(p.SQL);
    if (!m.hasMatch())
        return;
    const QStringList colunas = m.captured(2).split(u',');
    // The values, split at the commas outside quotes.
    QStringList valores;
    const QString lista = m.captured(3);
    QString atual;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista[i] == u'\'') {
            const qsizetype fim = FimDeTrechoLiteral(lista, i, tcPostgreSQL);
            atual += QStringView(lista).mid(i, fim - i + 1);
            i = fim;
        } else if (lista[i] == u',') {
            valores << atual.trimmed();
            atual.clear();
        } else {
            atual += lista[i];
        }
    }
    valores << atual.trimmed();
    if (colunas.size() != valores.size())
        return;
    static const QRegularExpression reParam(QStringLiteral("^\\$(\\d+)$"));
    static const QRegularExpression reInteiro(QStringLiteral("^-?\\d+$"));
    std::vector<int> origem;
    std::vector<QByteArray> constantes;
    std::vector<bool> usado(size_t(p.Parametros), false);
    for (const QString &v : valores) {
        if (const auto mp = reParam.match(v); mp.hasMatch()) {
            const int k = mp.captured(1).toInt() - 1;
            if (k < 0 || k >= p.Parametros || usado[size_t(k)])
                return;
            usado[size_t(k)] = true;
            origem.push_back(k);
            constantes.emplace_back();
        } else if (reInteiro.match(v).hasMatch()) {
            origem.push_back(-1);
            constantes.push_back(v.toLatin1());
        } else if (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            origem.push_back(-1);
            constantes.push_back(QByteArrayLiteral("\\N"));
        } else if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'') && FimDeTrechoLiteral(v, 0, tcPostgreSQL) == v.size() - 1) {
            QByteArray t = v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'")).toUtf8();
            t.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
            origem.push_back(-1);
            constantes.push_back(t);
        } else {
            return;
        }
    }
    QStringList nomes;
    for (const QString &c : colunas) {
        if (!EhIdentificador(c.trimmed()))
            return;
        nomes << c.trimmed();
    }
    p.Copiavel = true;
    p.Tabela = m.captured(1);
    p.CopiaSQL = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(p.Tabela, nomes.join(QStringLiteral(", "))).toUtf8();
    p.Origem = std::move(origem);
    p.Constantes = std::move(constantes);
}


qint64 MotorPostgres::Copiar(const std::vector<const Execucao *> &linhas, int *falhou)
{
    const Preparado &p = *linhas.front()->P;
    AbrirCopia(p);
    std::string buf;
    buf.reserve(1 << 20);
    for (const Execucao *e : linhas) {
        AcrescentarLinhaCopia(buf, p, e->V);
        if (buf.size() >= kParteCopia)
            EnviarCopia(buf);
    }
    EnviarCopia(buf);
    return FecharCopia(p, qint64(linhas.size()), true, [&](int n) { return linhas[size_t(n - 1)]->Onde(); }, falhou);
}

void MotorPostgres::AbrirCopia(const Preparado &p, CopiaPg *aberta)
{
    Ocupar(nullptr, false, true);
    if (std::exchange(FInicioPendente, false))
        ExecutarUm(QStringLiteral("BEGIN"));
    ++Idas().Copias;
    Rastrear("copiar", QString::fromUtf8(p.CopiaSQL));
    PGresult *r = PQexec(FPg, p.CopiaSQL.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        Falhar(r, QString::fromUtf8(p.CopiaSQL));
    PQclear(r);
    FCopia = aberta;
}

void MotorPostgres::EnviarCopia(std::string &dados)
{
    if (!dados.empty())
        PQputCopyData(FPg, dados.data(), int(dados.size()));
    dados.clear();
}

qint64 MotorPostgres::FecharCopia(const Preparado &p, qint64 linhas, bool analisar,
                                  const std::function<QString(int)> &onde, int *falhou)
{
    FCopia = nullptr;
    PQputCopyEnd(FPg, nullptr);
    PGresult *falha = nullptr, *r = nullptr;
    qint64 gravadas = 0;
    while ((r = PQgetResult(FPg))) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && !falha) {
            falha = r;
        } else {
            if (PQresultStatus(r) == PGRES_COMMAND_OK)
                gravadas += QByteArray(PQcmdTuples(r)).toLongLong();
            PQclear(r);
        }
    }
    if (!falha) {
        if (analisar)
            AnalisarSeCresceu(p.Tabela, gravadas);
        return gravadas;
    }
    // "COPY table, line N": the row that failed (a trigger's function names a line of its
    // own in the same context, before it).
    const QString contexto = QString::fromUtf8(PQresultErrorField(falha, PG_DIAG_CONTEXT));
    static const QRegularExpression reLinha(QStringLiteral("COPY [^,\\n]+, line (\\d+)"));
    const qint64 n = reLinha.match(contexto).captured(1).toLongLong();
    const bool nomeada = n >= 1 && n <= linhas;
    if (falhou)
        *falhou = nomeada ? int(n - 1) : -1;
    Falhar(falha, p.SQL, nomeada ? onde(int(n)) : QString());
}

void MotorPostgres::AbandonarCopia()
{
    if (!FCopia)
        return;
    FCopia = nullptr;
    PQputCopyEnd(FPg, "cópia abandonada");
    while (PGresult *r = PQgetResult(FPg))
        PQclear(r);
    // The server has lost the transaction: its commit must not report success.
    try {
        FCon.Falha(QStringLiteral("cópia abandonada"), QStringLiteral("57014"), QString());
    } catch (const EDatabaseError &) {
    }
}

[[noreturn]] void Interrompida()
{
    throw Exception(QStringLiteral("A cópia de linhas foi interrompida por outro comando ou pelo fim da transação."));
}

// Rows of one insert streamed into one COPY (TnCopia). An insert COPY cannot take (not a plain
// INSERT ... VALUES) goes as a batch of executions instead.
class CopiaPg final : public TnCopia {
public:
    CopiaPg(MotorPostgres &motor, ComandoPg &cmd, bool analisar) : FMotor(motor), FCmd(cmd), FAnalisar(analisar) {}
    ~CopiaPg() override
    {
        if (FMotor.FCopia == this)
            FMotor.AbandonarCopia();
    }
    void Adicionar() override
    {
        const Preparado &p = *FCmd.P();
        if (!p.Copiavel) {
            if (!FLote)
                FLote = FMotor.NovoLote();
            FLote->Adicionar(FCmd);
            return;
        }
        if (FLinhas == 0) {
            FMotor.Con().ExigirTransacaoViva();
            FBuf.reserve(1 << 20);
            FMotor.AbrirCopia(p, this);
        } else if (FMotor.FCopia != this) {
            Interrompida();
        }
        AcrescentarLinhaCopia(FBuf, p, FCmd.ValoresAtuais());
        ++FLinhas;
        if (FBuf.size() >= kParteCopia)
            FMotor.EnviarCopia(FBuf);
    }
    qint64 Concluir(const std::function<void(qint64)> &religar) override
    {
        if (FLote) {
            int falhou = -1;
            qint64 n = 0;
            for (int k : std::exchange(FLote, nullptr)->Concluir(falhou))
                n += k;
            return n;
        }
        const qint64 linhas = std::exchange(FLinhas, 0);
        if (linhas == 0)
            return 0;
        if (FMotor.FCopia != this)
            Interrompida();
        FMotor.EnviarCopia(FBuf);
        const Preparado &p = *FCmd.P();
        const qint64 gravadas = FMotor.FecharCopia(p, linhas, FAnalisar, [&](int n) {
            if (!religar)
                return QStringLiteral("linha %1 do lote").arg(n);
            religar(n - 1);
            return Execucao{FCmd.P(), FCmd.ValoresAtuais(), n, QString()}.Onde();
        });
        // A count short of the rows (a trigger that dropped one) is refused rather than taken
        // as every row written.
        if (gravadas != linhas)
            throw EDatabaseError(QStringLiteral("O banco de dados gravou %1 das %2 linhas novas do lote: nada foi "
                                                "aceito.")
                                     .arg(gravadas)
                                     .arg(linhas),
                                 QString(), QString(), QString(), QString::fromUtf8(p.CopiaSQL));
        return gravadas;
    }

private:
    MotorPostgres &FMotor;
    ComandoPg &FCmd;
    bool FAnalisar;
    qint64 FLinhas = 0;
    std::string FBuf;
    std::unique_ptr<TnLote> FLote;
};

std::unique_ptr<TnCopia> MotorPostgres::NovaCopia(TnComando &cmd, bool analisar)
{
    return std::make_unique<CopiaPg>(*this, dynamic_cast<ComandoPg &>(cmd), analisar);
}

// A table a transaction fills by the thousands can have statistics that say it is empty:
// autovacuum analyzes it once the changes of an earlier transaction commit, while this one's
// rows are not yet visible to it, and the plans of the foreign-key checks of the rows that
// follow (and of statements by key) then read the table by any index that takes the
// company, or from the start, once per row. The transaction analyzes the table itself
// (counting its own rows) when its copied rows reach 10,000 and each time they double: an
// analysis of the open transaction also makes autovacuum wait for new changes before it
// analyzes the table again. The analysis holds its lock to the transaction's end, and two
// analyses of one table wait for each other: one that would wait (another transaction
// analyzed the table and is still open), or that the user may not make, is left out inside
// a savepoint of its own, so that concurrent loads neither wait nor deadlock.
void MotorPostgres::AnalisarSeCresceu(const QString &tabela, qint64 linhas)
{
    constexpr qint64 kPrimeiraAnalise = 10000;
    if (!EmTransacao() || linhas <= 0)
        return;
    Copiadas &c = FCopiadas[tabela];
    if (c.Proxima == 0)
        c.Proxima = kPrimeiraAnalise;
    c.Linhas += linhas;
    if (c.Linhas < c.Proxima)
        return;
    c.Proxima = 2 * c.Linhas;
    Ocupar();
    const QString analise = QStringLiteral("SAVEPOINT orvo_analise; LOCK TABLE %1 IN SHARE UPDATE EXCLUSIVE MODE "
                                           "NOWAIT; ANALYZE %1; RELEASE SAVEPOINT orvo_analise")
                                .arg(tabela);
    ++Idas().Comandos;
    Rastrear("texto", analise);
    PGresult *r = PQexec(FPg, analise.toUtf8().constData());
    const bool feita = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!feita)
        ExecutarUm(QStringLiteral("ROLLBACK TO SAVEPOINT orvo_analise; RELEASE SAVEPOINT orvo_analise"));
}

} // namespace motorpg
