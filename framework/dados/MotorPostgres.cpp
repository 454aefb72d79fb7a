// The server engine: PostgreSQL through libpq, on the connection Qt's QPSQL driver opened (as
// the embedded engine runs on the handle of Qt's QSQLITE driver).
//
// Statements are prepared on the server and run with their values as text; results come
// row by row (single-row mode), in binary when every column's type is one read here, so that
// values are read typed without a string or a QVariant each. Batches go through libpq's
// pipeline (no round trip per statement), new rows of a plain INSERT held for a batch through
// COPY FROM STDIN, and texts of several statements are split by the server's own rules
// (dollar-quoted bodies, escaped strings, nested comments) and run statement by statement,
// those of one shape prepared once.
//
// This unit: the engine's session (set up, lost and restored), the statements it prepares
// and runs, and texts of statements. Values, the cursor, batches and COPY have units of
// their own (MotorPostgresInterno.h names them).
#include "MotorPostgresInterno.h"

namespace Q_DECL_HIDDEN motorpg {

Preparado::~Preparado()
{
    if (Motor)
        Motor->Liberar(Nome);
}

bool MotorPostgres::SessaoEncerrada()
{
    // An idle session has nothing to read unless the server said something: its last words
    // before it closed the connection (then the end of the connection, read next), or a
    // notice.
    for (int leituras = 0; PQstatus(FPg) == CONNECTION_OK; ++leituras) {
#ifdef _WIN32
        WSAPOLLFD espera{SOCKET(PQsocket(FPg)), POLLRDNORM, 0};
        if (leituras == 8 || WSAPoll(&espera, 1, 0) <= 0)
            return false;
#else
        pollfd espera{PQsocket(FPg), POLLIN, 0};
        if (leituras == 8 || poll(&espera, 1, 0) <= 0)
            return false;
#endif
        if (PQconsumeInput(FPg))
            while (PGnotify *n = PQnotifies(FPg))
                PQfreemem(n);
    }
    return true;
}

void MotorPostgres::RestabelecerSessao()
{
    if (FRestabelecendo || !SessaoEncerrada())
        return;
    FRestabelecendo = true;
    const auto fim = qScopeGuard([this] { FRestabelecendo = false; });
    // What the old session held is gone with it.
    FLiberar.clear();
    FFormas.clear();
    FCopiadas.clear();
    for (const std::weak_ptr<Preparado> &w : FPreparados)
        if (const std::shared_ptr<Preparado> p = w.lock())
            p->Motor = nullptr;
    FPg = nullptr;
    ReabrirBanco();
    FPg = ConexaoDe(FCon);
    if (!FPg)
        throw Exception(QStringLiteral("A conexão com o PostgreSQL não pôde ser usada pela biblioteca libpq."));
    // The session's settings go outside the transaction still to be opened: a rollback of
    // it must not undo them.
    const bool inicio = std::exchange(FInicioPendente, false);
    const auto repor = qScopeGuard([&] { FInicioPendente = inicio; });
    Configurar();
}

void MotorPostgres::LiberarPendentes()
{
    // Statements freed meanwhile go in one round trip, a few at a time; inside a transaction
    // the server may have given it up, which does not matter to a deallocation, but the
    // failure would: they wait for the transaction's end then.
    if (FLiberar.size() < 32 || EmTransacao())
        return;
    std::string sql;
    for (const std::string &n : FLiberar)
        sql += "DEALLOCATE " + n + ";";
    FLiberar.clear();
    ++Idas().Comandos;
    Rastrear("liberar", QString::fromStdString(sql));
    PQclear(PQexec(FPg, sql.c_str()));
}

[[noreturn]] void MotorPostgres::Falhar(PGresult *r, const QString &sql, const QString &onde)
{
    QString estado, texto;
    if (r) {
        estado = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        texto = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        const char *detalhe = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
        if (detalhe)
            texto += QStringLiteral(" (") + QString::fromUtf8(detalhe) + u')';
        if (texto.isEmpty())
            texto = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    if (texto.isEmpty())
        texto = QString::fromUtf8(PQerrorMessage(FPg)).trimmed();
    if (estado.isEmpty() && PQstatus(FPg) != CONNECTION_OK)
        estado = QStringLiteral("08006");
    // The session ended under an open transaction: the server undid all of it.
    if (PQstatus(FPg) != CONNECTION_OK && FCon.InTransaction())
        FCon.MarcarTransacaoPerdida();
    if (onde.isEmpty())
        FCon.Falha(texto, estado, sql);
    // Where in a batch it failed is part of what the user reads.
    try {
        FCon.Falha(texto, estado, sql);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(e.Message() + QStringLiteral(" (") + onde + u')', e.Estado(), e.CodigoNativo(),
                             e.TextoMotor(), e.SQL());
    }
}

std::shared_ptr<Preparado> MotorPostgres::PrepararNoServidor(const QString &sql, const std::vector<Oid> &tipos)
{
    auto p = std::make_shared<Preparado>();
    p->Nome = "orvo_" + std::to_string(++FSeq);
    p->SQL = sql;
    Registrar(p);
    const QByteArray u = sql.toUtf8();
    // Prepare and describe in one pipeline: one round trip.
    Ocupar();
    PQenterPipelineMode(FPg);
    PQsendPrepare(FPg, p->Nome.c_str(), u.constData(), int(tipos.size()), tipos.empty() ? nullptr : tipos.data());
    PQsendDescribePrepared(FPg, p->Nome.c_str());
    PQpipelineSync(FPg);
    ++Idas().Comandos;
    Rastrear("preparar", sql);
    PGresult *falha = nullptr, *descricao = nullptr;
    int passo = 0;
    LerAteSync([&](PGresult *r) {
        const ExecStatusType s = PQresultStatus(r);
        ++passo;
        if (s == PGRES_FATAL_ERROR && !falha)
            falha = r;
        else if (s == PGRES_COMMAND_OK && passo == 2 && !falha)
            descricao = r;
        else
            return false;
        return true;
    });
    PQexitPipelineMode(FPg);
    if (falha) {
        PQclear(descricao);
        Falhar(falha, sql);
    }
    Descrito(*p, descricao);
    PQclear(descricao);
    AnalisarCopia(*p);
    return p;
}

std::shared_ptr<Preparado> MotorPostgres::PrepararDepois(const QString &sql, int parametros)
{
    auto p = std::make_shared<Preparado>();
    p->Nome = "orvo_" + std::to_string(++FSeq);
    p->SQL = sql;
    p->Parametros = parametros;
    AnalisarCopia(*p);
    Registrar(p);
    return p;
}

void MotorPostgres::Descrito(Preparado &p, PGresult *descricao)
{
    p.Motor = this;
    p.Parametros = PQnparams(descricao);
    p.Colunas.clear();
    p.Binario = true;
    const int n = PQnfields(descricao);
    for (int i = 0; i < n; ++i) {
        const Oid oid = PQftype(descricao, i);
        TnColunaInfo c;
        c.Nome = QString::fromUtf8(PQfname(descricao, i)).toUpper();
        c.Tipo = TipoDoOid(oid);
        const int mod = PQfmod(descricao, i);
        if (oid == oidNumeric && mod >= 4) {
            c.Precisao = ((mod - 4) >> 16) & 0xffff;
            c.Escala = (mod - 4) & 0xffff;
        } else if ((oid == oidVarchar || oid == oidBpchar) && mod >= 4) {
            c.Tamanho = mod - 4;
        }
        if (!LidoEmBinario(oid))
            p.Binario = false;
        p.Colunas.push_back(c);
    }
}

int MotorPostgres::ExecutarComPreparo(Preparado &p, const std::vector<const char *> &valores, CursorPg *cursor)
{
    const bool preparar = !p.Motor;
    const QByteArray u = preparar ? p.SQL.toUtf8() : QByteArray();
    // Rows of a statement not described yet come as text: their format is chosen before
    // the description arrives.
    const bool binario = !preparar && p.Binario && cursor;
    PQenterPipelineMode(FPg);
    const bool inicio = EnviarInicio();
    if (preparar) {
        PQsendPrepare(FPg, p.Nome.c_str(), u.constData(), 0, nullptr);
        PQsendDescribePrepared(FPg, p.Nome.c_str());
    }
    PQsendQueryPrepared(FPg, p.Nome.c_str(), p.Parametros, valores.data(), nullptr, nullptr, binario ? 1 : 0);
    PQpipelineSync(FPg);
    PGresult *falha = nullptr;
    const auto conferir = [&](PGresult *r, ExecStatusType esperado) {
        if (!r)
            return;
        if (PQresultStatus(r) != esperado && !falha && PQresultStatus(r) != PGRES_PIPELINE_ABORTED)
            falha = r;
        else
            PQclear(r);
    };
    if (inicio)
        conferir(ResultadoNoPipeline(), PGRES_COMMAND_OK);
    if (preparar) {
        conferir(ResultadoNoPipeline(), PGRES_COMMAND_OK);
        PGresult *d = ResultadoNoPipeline();
        if (d && PQresultStatus(d) == PGRES_COMMAND_OK && !falha)
            Descrito(p, d);
        conferir(d, PGRES_COMMAND_OK);
    }
    if (falha) {
        FecharPipeline();
        Falhar(falha, p.SQL);
    }
    if (cursor) {
        if (!PQsetSingleRowMode(FPg)) {
            // Rows that would come all at once are refused rather than half read.
            PQclear(ResultadoNoPipeline());
            FecharPipeline();
            Falhar(nullptr, p.SQL);
        }
        cursor->EmBinario = binario;
        cursor->EmPipeline = true;
        return 0;
    }
    PGresult *r = ResultadoNoPipeline();
    FecharPipeline();
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        Falhar(r, p.SQL);
    const int n = std::atoi(PQcmdTuples(r));
    PQclear(r);
    return n;
}


// ---------------------------------------------------------------- commands

std::unique_ptr<TnComando> MotorPostgres::Preparar(const QString &sql, const QStringList &nomes, int total)
{
    return std::make_unique<ComandoPg>(*this, sql, nomes, total);
}

// ---------------------------------------------------------------- texts

std::shared_ptr<Preparado> MotorPostgres::Forma(const QString &forma, const QString &tipos,
                                                const std::vector<TnLiteralSQL> &literais)
{
    // Each literal keeps the type the server gives such a literal: integers int4 or int8,
    // numbers with a point numeric, texts unknown until their place decides. An integer
    // beyond 32 bits makes a shape of its own ('l'), so that a statement whose first
    // execution bound a small number still takes a bigint's value as written.
    std::vector<Oid> oids;
    QString letras = tipos;
    for (size_t k = 0; k < literais.size(); ++k) {
        const TnLiteralSQL &l = literais[k];
        if (l.Tipo == TnLiteralSQL::Inteiro) {
            const bool largo = l.I < std::numeric_limits<qint32>::min() || l.I > std::numeric_limits<qint32>::max();
            oids.push_back(largo ? oidInt8 : oidInt4);
            if (largo && qsizetype(k) < letras.size())
                letras[qsizetype(k)] = u'l';
        } else {
            oids.push_back(l.Tipo == TnLiteralSQL::Decimal ? oidNumeric : 0);
        }
    }
    const QString chave = forma + u'\x1' + letras;
    const auto it = FFormas.find(chave);
    if (it != FFormas.end()) {
        it->Uso = ++FUso;
        return it->P;
    }
    if (FFormas.size() >= 64) {
        auto velha = FFormas.begin();
        for (auto f = FFormas.begin(); f != FFormas.end(); ++f)
            if (f->Uso < velha->Uso)
                velha = f;
        FFormas.erase(velha);
    }
    auto p = PrepararNoServidor(forma, oids);
    FFormas.insert(chave, FormaGuardada{p, ++FUso});
    return p;
}

int MotorPostgres::ExecutarUm(const QString &comando)
{
    Ocupar();
    ++Idas().Comandos;
    Rastrear("texto", comando);
    PGresult *r = PQexec(FPg, comando.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY)
        Falhar(r, comando);
    const int n = std::atoi(PQcmdTuples(r));
    PQclear(r);
    return n;
}

int MotorPostgres::ExecutarVarios(const std::vector<QString> &comandos, int &falhou)
{
    // Statements that write rows run by their shape (prepared once), the others as written;
    // all in one pipeline.
    Ocupar(nullptr, false, true);
    std::deque<Execucao> execucoes;
    std::vector<const Execucao *> lista;
    const auto semNome = std::make_shared<Preparado>();
    // Shapes are prepared before the pipeline runs: a text that changes the schema (a table
    // or function its later statements use) runs every statement as written, in order.
    bool esquema = false, colunas = false;
    for (const QString &c : comandos) {
        qsizetype i = 0;
        if (!EhComandoDeDados(PrimeiraPalavra(c, i, tcPostgreSQL))) {
            esquema = true;
            colunas = colunas || PodeMudarColunas(c);
        }
    }
    if (esquema) {
        EsquecerGuardados(colunas);
        FFormas.clear();
    }
    for (const QString &c : comandos) {
        QString forma, tipos;
        std::vector<TnLiteralSQL> literais;
        Execucao e;
        e.Texto = c;
        if (!esquema && FormaDoComando(c, tcPostgreSQL, forma, literais, tipos)) {
            e.P = Forma(forma, tipos, literais);
            e.V.Redimensionar(int(literais.size()));
            for (size_t k = 0; k < literais.size(); ++k) {
                e.V.Nulo[k] = 0;
                e.V.Texto[k] = literais[k].Tipo == TnLiteralSQL::Inteiro ? std::to_string(literais[k].I)
                                                                          : literais[k].S.toStdString();
            }
        } else {
            e.P = semNome;
        }
        e.Ordem = int(execucoes.size());
        execucoes.push_back(std::move(e));
        lista.push_back(&execucoes.back());
    }
    int ultima = 0;
    Pipeline(lista, falhou, [&](size_t, int n) { ultima = n; });
    return ultima;
}

int MotorPostgres::ExecutarTexto(const QString &sql)
{
    const std::vector<TnTrechoComando> partes = DividirComandos(sql, tcPostgreSQL);
    if (partes.empty())
        return 0;
    const auto texto = [&](const TnTrechoComando &t) { return sql.mid(t.Inicio, t.Fim - t.Inicio); };
    if (!EhControleDeTransacao(partes.front().Palavra))
        FCon.ExigirTransacaoViva();
    bool controle = false;
    for (const TnTrechoComando &t : partes) {
        controle = controle || EhControleDeTransacao(t.Palavra);
        if (!EhComandoDeDados(t.Palavra) && !EhControleDeTransacao(t.Palavra)) {
            EsquecerGuardados(PodeMudarColunas(texto(t)));
            FFormas.clear();
        }
    }
    if (partes.size() == 1 || controle) {
        // One statement, or a text that manages the transaction itself: each as written.
        int n = 0;
        for (const TnTrechoComando &t : partes)
            n = ExecutarUm(texto(t));
        return n;
    }
    std::vector<QString> comandos;
    for (const TnTrechoComando &t : partes)
        comandos.push_back(texto(t));
    std::optional<TnTransacao> propria;
    if (!FCon.InTransaction())
        propria.emplace(kTransacaoDoTexto, FCon);
    int falhou = -1;
    const int n = ExecutarVarios(comandos, falhou);
    if (propria)
        propria->Commit();
    return n;
}

int MotorPostgres::ExecutarComandos(const QStringList &comandos, int &falhou)
{
    FCon.ExigirTransacaoViva();
    // The statements of each entry, and the entry each came from.
    std::vector<QString> todos;
    std::vector<int> entrada;
    for (qsizetype k = 0; k < comandos.size(); ++k)
        for (const TnTrechoComando &t : DividirComandos(comandos[k], tcPostgreSQL)) {
            todos.push_back(comandos[k].mid(t.Inicio, t.Fim - t.Inicio));
            entrada.push_back(int(k));
        }
    int falha = -1;
    try {
        return ExecutarVarios(todos, falha);
    } catch (...) {
        falhou = falha >= 0 && falha < int(entrada.size()) ? entrada[size_t(falha)] : -1;
        throw;
    }
}

PGconn *ConexaoDe(nDMConexao &con)
{
    const QVariant v = con.BancoQt().driver()->handle();
    // Qt names the handle by the structure behind the typedef.
    if (v.isValid() && (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(v.constData());
    return nullptr;
}

} // namespace motorpg

using namespace motorpg;

std::unique_ptr<TnMotor> CriarMotorPostgres(nDMConexao &con)
{
    return std::make_unique<MotorPostgres>(con, ConexaoDe(con));
}

int ClassificarErroPostgres(const QString &estado, const QString &texto)
{
    if (estado == "23505") {
        // Both key kinds report 23505; the constraint's name tells them apart.
        static const QRegularExpression re(QStringLiteral("constraint \"([^\"]+)\""));
        const QString nome = re.match(texto).captured(1).toLower();
        return nome.startsWith("pk_") || nome.endsWith("_pkey") ? ebChavePrimaria : ebUnico;
    }
    if (estado == "23503") return ebChaveEstrangeira;
    if (estado == "23502") return ebNaoNulo;
    if (estado == "23514") return ebChecagem;
    if (estado == "40P01" || estado == "55P03" || estado == "40001") return ebBloqueio;
    if (estado.startsWith("08") || estado == "57P01") return ebConexao;
    if (estado.startsWith("42")) return ebSintaxe;
    return ebOutro;
}
