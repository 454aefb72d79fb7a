// What the units of the server engine share (MotorPostgres*.cpp): the value codec of the
// binary results, the prepared statements and the values bound to them, the cursor, the
// engine itself and its commands. Private to those units; the rest of the framework reaches
// the engine through Motor.h. Everything here is hidden from the library's exports, so the
// compiler treats it as the units' own (inlined where it pays, never interposed).
#pragma once

#include "Motor.h"

#include "DataIso.h"
#include "Decimal.h"
#include "Literais.h"
#include "TextoSQL.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QStringEncoder>
#include <libpq-fe.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifndef LIBPQ_HAS_PIPELINING
#error "libpq 14 or newer is needed (pipeline mode)"
#endif

namespace Q_DECL_HIDDEN motorpg {

// Type identifiers of the server's catalog.
enum : Oid {
    oidBool = 16, oidName = 19, oidInt8 = 20, oidInt2 = 21, oidInt4 = 23, oidText = 25, oidOid = 26,
    oidFloat4 = 700, oidFloat8 = 701, oidBpchar = 1042, oidVarchar = 1043, oidDate = 1082, oidTimestamp = 1114,
    oidTimestamptz = 1184, oidNumeric = 1700
};

inline TFieldType TipoDoOid(Oid oid)
{
    switch (oid) {
    case oidInt2: return ftSmallint;
    case oidInt4: case oidOid: return ftInteger;
    case oidInt8: return ftLargeint;
    case oidFloat4: case oidFloat8: return ftFloat;
    case oidNumeric: return ftBCD;
    case oidDate: return ftDate;
    case oidTimestamp: case oidTimestamptz: return ftDateTime;
    case oidBool: return ftBoolean;
    case oidText: return ftMemo;
    default: return ftString;
    }
}

// The types whose binary form is read here; a result with any other comes as text.
inline bool LidoEmBinario(Oid oid)
{
    switch (oid) {
    case oidBool: case oidName: case oidInt8: case oidInt2: case oidInt4: case oidText: case oidOid:
    case oidFloat4: case oidFloat8: case oidBpchar: case oidVarchar: case oidDate: case oidTimestamp:
    case oidNumeric:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- binary values

// Big-endian integer of `n` bytes, sign-extended.
inline qint64 Be(const char *p, int n)
{
    quint64 v = 0;
    for (int k = 0; k < n; ++k)
        v = (v << 8) | quint8(p[k]);
    if (n < 8 && ((v >> (8 * n - 1)) & 1))
        v |= ~quint64(0) << (8 * n);
    return qint64(v);
}

inline double BeReal(const char *p, int n)
{
    if (n == 4) {
        const quint32 v = quint32(Be(p, 4));
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    const quint64 v = quint64(Be(p, 8));
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// Days and microseconds are counted from 2000-01-01.
constexpr qint64 kJuliano2000 = 2451545;
constexpr qint64 kUsDia = 86400000000LL;

// A numeric in binary: digit count, weight, sign, display scale, then base-10000 digits,
// digit k worth 10000^(weight - k).
struct Numerico {
    int N = 0, Peso = 0, Sinal = 0, Escala = 0;
    const char *Digitos = nullptr;
    bool Ler(const char *p, int len)
    {
        if (len < 8)
            return false;
        N = int(Be(p, 2));
        Peso = int(Be(p + 2, 2));
        Sinal = int(quint16(Be(p + 4, 2)));
        Escala = int(Be(p + 6, 2));
        Digitos = p + 8;
        return len >= 8 + 2 * N;
    }
    bool Numero() const { return Sinal == 0 || Sinal == 0x4000; }
    int Digito(int k) const { return k >= 0 && k < N ? int(Be(Digitos + 2 * k, 2)) : 0; }
    // Scaled by 10^escala, rounded half away from zero (or cut, `arredondar` false).
    bool Escalado(int escala, qint64 &out, bool arredondar = true) const
    {
        if (!Numero() || escala < 0 || escala > 18)
            return false;
        if (Peso > 4)
            return false; // 10000^5 and more: beyond 64 bits whatever the scale
        __int128 v = 0;
        for (int k = 0; k <= Peso; ++k)
            v = v * 10000 + Digito(k);
        for (int e = 0; e < escala; ++e)
            v *= 10;
        // The decimals wanted, and the next one to round by.
        __int128 fracao = 0;
        int seguinte = 0;
        int obtidas = 0;
        for (int g = 1; obtidas <= escala; ++g) {
            int grupo = Digito(Peso + g);
            for (int m = 1000; m >= 1 && obtidas <= escala; m /= 10, ++obtidas) {
                const int d = grupo / m;
                grupo %= m;
                if (obtidas < escala)
                    fracao = fracao * 10 + d;
                else
                    seguinte = d;
            }
        }
        v += fracao;
        if (arredondar && seguinte >= 5)
            ++v;
        if (Sinal == 0x4000)
            v = -v;
        if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
            return false;
        out = qint64(v);
        return true;
    }
    // Plain text with the display scale's decimals ("12.50"), as the server writes it.
    QString Texto() const
    {
        if (Sinal == 0xC000)
            return QStringLiteral("NaN");
        if (Sinal == 0xD000)
            return QStringLiteral("Infinity");
        if (Sinal == 0xF000)
            return QStringLiteral("-Infinity");
        QString s;
        if (Sinal == 0x4000)
            s += u'-';
        if (Peso < 0) {
            s += u'0';
        } else {
            for (int k = 0; k <= Peso; ++k) {
                const int d = Digito(k);
                s += k == 0 ? QString::number(d) : QStringLiteral("%1").arg(d, 4, 10, QLatin1Char('0'));
            }
        }
        if (Escala > 0) {
            QString fracao;
            for (int g = 1; fracao.size() < Escala; ++g)
                fracao += QStringLiteral("%1").arg(Digito(Peso + g), 4, 10, QLatin1Char('0'));
            s += u'.';
            s += QStringView(fracao).left(Escala);
        }
        return s;
    }
};

// ---------------------------------------------------------------- prepared statements

class MotorPostgres;
PGconn *ConexaoDe(nDMConexao &con);
class CopiaPg;

// A statement prepared on the server, shared by its command, the batches that run it and the
// cache of text shapes; freed on the server when the last one lets it go.
struct Preparado {
    MotorPostgres *Motor = nullptr; // set once it exists on the server, which frees it at the end
    std::string Nome;
    QString SQL;
    int Parametros = 0;
    std::vector<TnColunaInfo> Colunas;
    bool Binario = true; // results read in binary
    // An INSERT ... VALUES of placeholders and constants: rows held for a batch go by COPY.
    bool Copiavel = false;
    QString Tabela;
    QByteArray CopiaSQL;               // COPY table (columns) FROM STDIN
    std::vector<int> Origem;           // per column: the parameter, or -1 for a constant
    std::vector<QByteArray> Constantes; // per column: the constant in COPY's text form
    ~Preparado();
};

// The values bound to a command, as text (null: no value).
struct Valores {
    std::vector<std::string> Texto;
    std::vector<char> Nulo;
    void Redimensionar(int n)
    {
        Texto.resize(size_t(n));
        Nulo.assign(size_t(n), 1);
    }
    std::vector<const char *> Ponteiros() const
    {
        std::vector<const char *> p(Texto.size());
        for (size_t k = 0; k < p.size(); ++k)
            p[k] = Nulo[k] ? nullptr : Texto[k].c_str();
        return p;
    }
};

// Fewer rows of one insert than this go in a pipeline: a COPY costs exchanges of its own.
constexpr size_t kMinimoCopia = 16;

// The plain INSERT ... VALUES (...) that COPY can take: a table, a list of plain columns, and
// values that are placeholders or constants (numbers without a point, texts, NULL).
void AnalisarCopia(Preparado &p);

// Appends a value in COPY's text form: backslash, tab, newline and carriage return escaped.
inline void AcrescentarCopia(std::string &out, const std::string &v)
{
    for (const char c : v) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

// Appends one row of `p` (an insert COPY can take) with `v` in COPY's text form.
inline void AcrescentarLinhaCopia(std::string &out, const Preparado &p, const Valores &v)
{
    for (size_t c = 0; c < p.Origem.size(); ++c) {
        if (c)
            out += '\t';
        const int k = p.Origem[c];
        if (k < 0)
            out.append(p.Constantes[c].constData(), size_t(p.Constantes[c].size()));
        else if (v.Nulo[size_t(k)])
            out += "\\N";
        else
            AcrescentarCopia(out, v.Texto[size_t(k)]);
    }
    out += '\n';
}

// COPY data goes to the server in parts of about this size.
constexpr size_t kParteCopia = (1u << 20) - 4096;

// An execution held for a batch: a prepared statement with its values, or (a statement
// without a name) a text sent as it is.
struct Execucao {
    std::shared_ptr<Preparado> P;
    Valores V;
    int Ordem = 0;  // among the executions of the batch
    QString Texto;  // the statement as the caller wrote it, for naming a failure
    // "linha N do lote (values...)": the row of a batch the server refused, for the user.
    QString Onde() const
    {
        QStringList valores;
        for (size_t k = 0; k < V.Texto.size(); ++k)
            valores << (V.Nulo[k] ? QStringLiteral("null") : QString::fromStdString(V.Texto[k]).left(40));
        return QStringLiteral("linha %1 do lote (%2)").arg(Ordem).arg(valores.join(QStringLiteral(", ")));
    }
};

// ---------------------------------------------------------------- cursor

class CursorPg final : public TnCursor {
public:
    MotorPostgres *Motor = nullptr;
    std::shared_ptr<Preparado> P;
    bool Ativo = false; // its rows are still arriving on the connection
    PGresult *Linha = nullptr;
    std::deque<PGresult *> Retidas; // rows read ahead so that another statement could run
    PGresult *Erro = nullptr;       // the failure met while reading ahead
    bool EmBinario = true;          // the format the rows of this execution come in
    bool EmPipeline = false;        // sent in a pipeline (with its preparation): its sync follows the rows
    QString Buffer;
    // Each value on its own, a leading byte order mark kept as a character of the text.
    QStringDecoder Decodificador{QStringDecoder::Utf8,
                                 QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};

    ~CursorPg() override { Soltar(); }
    int Colunas() const override { return P ? int(P->Colunas.size()) : 0; }
    const TnColunaInfo &Coluna(int i) const override { return P->Colunas[size_t(i)]; }
    bool Proximo() override;
    bool Nulo(int i) override { return PQgetisnull(Linha, 0, i); }
    qint64 Inteiro(int i) override;
    double Real(int i) override;
    QString Texto(int i) override;
    QStringView TextoDireto(int i) override;
    QByteArrayView TextoUtf8(int i) override;
    QDate Data(int i) override;
    QDateTime DataHora(int i) override
    {
        QDate d;
        QTime t;
        return DataHoraPartes(i, d, t) ? QDateTime(d, t) : QDateTime();
    }
    bool DataHoraPartes(int i, QDate &d, QTime &t) override;
    bool Decimal(int i, int escala, qint64 &escalado) override;

    // Reads the rest of the rows into memory: the connection is needed for another statement.
    void Reter();
    // Drops the rows: read and left, or still arriving.
    void Soltar();

private:
    const char *Valor(int i) const { return PQgetvalue(Linha, 0, i); }
    int Tamanho(int i) const { return PQgetlength(Linha, 0, i); }
    Oid Tipo(int i) const { return PQftype(Linha, i); }
    bool Binario() const { return EmBinario; }
    // The rows are over: a pipeline's sync is read and the connection leaves pipeline mode.
    void FimDasLinhas();
};


// ---------------------------------------------------------------- the engine

class MotorPostgres final : public TnMotor {
public:
    MotorPostgres(nDMConexao &con, PGconn *pg) : TnMotor(con), FPg(pg)
    {
        if (!FPg)
            throw Exception(QStringLiteral("A conexão com o PostgreSQL não pôde ser usada pela biblioteca libpq."));
        if (PQlibVersion() < 140000)
            throw Exception(QStringLiteral("A biblioteca libpq desta máquina é antiga demais (versão %1); "
                                           "é preciso a versão 14 ou mais nova.")
                                .arg(PQlibVersion()));
    }
    ~MotorPostgres() override
    {
        FFechando = true;
        if (FAtivo)
            FAtivo->Soltar();
        FLoteAdiado.clear();
        FFormas.clear();
    }

    void Configurar() override
    {
        ExecutarTexto("SET client_min_messages = warning");
        // Quoted literals keep backslashes as plain characters whatever the server default.
        ExecutarTexto("SET standard_conforming_strings = on");
        // Dates read as text come in ISO form.
        ExecutarTexto("SET DateStyle = ISO");
        // Compiling a plan to machine code pays off only for long analytic queries; a long
        // condition (many ranges) would spend minutes compiling, deaf to cancellation.
        ExecutarTexto("SET jit = off");
        const QString &esquema = FCon.Config().Esquema;
        if (!esquema.isEmpty()) {
            if (!EhIdentificador(esquema))
                throw Exception(QStringLiteral("Nome de esquema inválido: \"%1\".").arg(esquema));
            ExecutarTexto("SET search_path TO " + esquema);
        }
    }

    std::unique_ptr<TnComando> Preparar(const QString &sql, const QStringList &nomes, int total) override;

    int ExecutarTexto(const QString &sql) override;
    int ExecutarComandos(const QStringList &comandos, int &falhou) override;
    std::unique_ptr<TnLote> NovoLote() override;
    std::unique_ptr<TnCopia> NovaCopia(TnComando &cmd, bool analisar) override;

    void Descarregar() override;
    void Descartar() override
    {
        AbandonarCopia();
        FLoteAdiado.clear();
        FBytesAdiados = 0;
        FOrdemAdiada = 0;
    }

    QString InicioTransacao(bool) const override { return QStringLiteral("BEGIN"); }
    bool AdiarInicio() override
    {
        FInicioPendente = true;
        FCopiadas.clear();
        return true;
    }
    bool EsquecerInicioAdiado() override
    {
        if (!FInicioPendente || !FLoteAdiado.empty())
            return false;
        FInicioPendente = false;
        return true;
    }
    bool ConcluirEConfirmar(TnLote &lote, int &falhou, std::vector<int> &linhas) override;

    bool SessaoPerdida() override { return SessaoEncerrada(); }

    QDateTime DataServidor() override
    {
        auto cmd = FCon.Preparar("select cast(localtimestamp as timestamp(3))");
        TnCursor &c = cmd->Abrir();
        c.Proximo();
        return c.DataHora(0);
    }

    // ---- for the commands, cursors and batches of the engine's units

    PGconn *Pg() const { return FPg; }
    nDMConexao &Con() { return FCon; }
    TnIdasEVoltas &Idas() { return Contagem(FCon); }
    // The exchange just counted, for a trace that is on (RastrearIdasEVoltas).
    void Rastrear(const char *tipo, const QString &sql)
    {
        if (QStringList *r = Rastro(FCon))
            r->append(QLatin1String(tipo) + u' ' + sql.simplified());
    }
    bool EmTransacao() const { return FCon.InTransaction(); }
    bool InicioPendente() const { return FInicioPendente; }

    // The connection is about to be used: a cursor still reading keeps its rows in memory,
    // writes held for a batch are sent (unless `manterLote`: the batch itself is sending),
    // and a transaction still to be opened is opened (unless `manterInicio`: what is sent
    // next opens it, EnviarInicio).
    void Ocupar(CursorPg *quem = nullptr, bool manterLote = false, bool manterInicio = false)
    {
        if (FCopia)
            throw Exception(QStringLiteral("Uma cópia de linhas está em curso nesta conexão: nenhum outro comando pode "
                                           "ser enviado antes que ela termine."));
        if (FAtivo && FAtivo != quem) {
            FAtivo->Reter();
            FAtivo = nullptr;
        }
        // Nothing of ours is open on the server: a session the server ended meanwhile is
        // replaced before anything is sent on it.
        if (!FAtivo && FLoteAdiado.empty() && (!EmTransacao() || FInicioPendente))
            RestabelecerSessao();
        if (!manterLote && !FLoteAdiado.empty())
            Descarregar();
        if (!manterInicio && FInicioPendente) {
            FInicioPendente = false;
            ExecutarUm(QStringLiteral("BEGIN"));
        }
        LiberarPendentes();
    }
    // In pipeline mode: the transaction still to be opened opens in front of what follows.
    // Answers whether a BEGIN was queued (its result comes first).
    bool EnviarInicio()
    {
        if (!std::exchange(FInicioPendente, false))
            return false;
        PQsendQueryParams(FPg, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
        return true;
    }
    // The result of a query sent in a pipeline, and the null that ends it.
    PGresult *ResultadoNoPipeline()
    {
        PGresult *r = PQgetResult(FPg);
        if (r)
            while (PGresult *resto = PQgetResult(FPg))
                PQclear(resto);
        return r;
    }
    // Reads up to the pipeline's sync and leaves pipeline mode.
    void FecharPipeline()
    {
        LerAteSync([](PGresult *) { return false; });
        PQexitPipelineMode(FPg);
    }
    // Sends an execution of `p` with `valores` in one pipeline, with what it needs before it:
    // the transaction's BEGIN still to be sent, and the statement's preparation and
    // description when it is not on the server yet (one round trip for all). With `cursor`
    // the rows are read by it (single-row mode, the sync read when they end); otherwise the
    // result is read here and its changed rows answered.
    int ExecutarComPreparo(Preparado &p, const std::vector<const char *> &valores, CursorPg *cursor);
    void Ativar(CursorPg *c) { FAtivo = c; }
    void Desativar(CursorPg *c)
    {
        if (FAtivo == c)
            FAtivo = nullptr;
    }

    // Prepares `sql` ($n placeholders) on the server and describes it: one round trip.
    std::shared_ptr<Preparado> PrepararNoServidor(const QString &sql, const std::vector<Oid> &tipos);
    // The same, prepared with its first execution (ExecutarComPreparo, or a batch's
    // pipeline): no round trip of its own. `parametros`: its placeholders.
    std::shared_ptr<Preparado> PrepararDepois(const QString &sql, int parametros);
    // The statement is on the server, described by `descricao` (its columns, the format
    // its rows are read in).
    void Descrito(Preparado &p, PGresult *descricao);

    // A statement the server no longer needs; freed with the next statement sent.
    void Liberar(const std::string &nome)
    {
        if (!FFechando)
            FLiberar.push_back(nome);
    }

    // Holds an execution for a batch; sends the batch when it is large.
    void Adiar(const std::shared_ptr<Preparado> &p, const Valores &v)
    {
        FLoteAdiado.push_back({p, v, int(++FOrdemAdiada), QString()});
        FBytesAdiados += 64;
        for (const std::string &t : v.Texto)
            FBytesAdiados += t.size();
        if (FLoteAdiado.size() >= 50000 || FBytesAdiados >= (16u << 20))
            Descarregar();
    }

    // Runs executions in one pipeline: `aoResultado(k, linhas)` per execution in order. A
    // failure throws (after the pipeline is over) with `falhou` set to its position.
    void Pipeline(const std::vector<const Execucao *> &execucoes, int &falhou,
                  const std::function<void(size_t, int)> &aoResultado);

    // Sends `linhas` (executions of one insert COPY can take) by COPY FROM STDIN and answers
    // the rows the server wrote. A failure throws; `falhou`, when given, is set to the
    // position of the row the server names (-1 when it names none).
    qint64 Copiar(const std::vector<const Execucao *> &linhas, int *falhou = nullptr);
    // The parts of a COPY of `p`'s rows: opening it (with the transaction's BEGIN still to be
    // sent), a part of its data, and its end, which answers the rows written (analyzing the
    // table when `analisar`, AnalisarSeCresceu). A failure throws naming `onde(n)`, the row
    // of line n (from 1) as the caller knows it (empty: unknown), with `falhou`, when
    // given, set to n - 1 (-1 when the server names no line). `aberta` is the stream that
    // holds the connection meanwhile, if any.
    void AbrirCopia(const Preparado &p, CopiaPg *aberta = nullptr);
    void EnviarCopia(std::string &dados);
    qint64 FecharCopia(const Preparado &p, qint64 linhas, bool analisar, const std::function<QString(int)> &onde,
                       int *falhou = nullptr);
    // Ends the open stream's COPY as failed (the stream was dropped, or the transaction is
    // rolled back): the open transaction is lost.
    void AbandonarCopia();
    [[noreturn]] void Falhar(PGresult *r, const QString &sql, const QString &onde = QString());

private:
    // Reads the results of what was sent, up to the pipeline's sync: `f(r)` answers whether
    // it keeps `r` (otherwise it is freed). Each statement's results end with a null; two
    // nulls in a row mean the connection is gone, and the sync will never come.
    template <class F> void LerAteSync(F f)
    {
        for (bool nulo = false;;) {
            PGresult *r = PQgetResult(FPg);
            if (!r) {
                if (nulo) {
                    PQexitPipelineMode(FPg);
                    Falhar(nullptr, QString());
                }
                nulo = true;
                continue;
            }
            nulo = false;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                return;
            }
            if (!f(r))
                PQclear(r);
        }
    }

    void LiberarPendentes();
    // The server may have ended the session while it was idle (it was restarted, or the
    // connection dropped): libpq learns of it only when it reads, so what is waiting on the
    // socket is read first, without a round trip. An ended session is replaced by a new one
    // set up as the first was (Configurar); statements prepared on the old one are prepared
    // again with their next execution. A server still away is reported as a lost connection,
    // and the next action tries again.
    void RestabelecerSessao();
    bool SessaoEncerrada();
    int ExecutarUm(const QString &comando);
    int ExecutarVarios(const std::vector<QString> &comandos, int &falhou);
    std::shared_ptr<Preparado> Forma(const QString &forma, const QString &tipos, const std::vector<TnLiteralSQL> &literais);
    bool PodeReordenar(const std::vector<std::shared_ptr<Preparado>> &ordem);

    PGconn *FPg;
    // Every statement prepared on this engine, so that a new session prepares them again.
    std::vector<std::weak_ptr<Preparado>> FPreparados;
    void Registrar(const std::shared_ptr<Preparado> &p)
    {
        if (FPreparados.size() >= 64 && FPreparados.size() == FPreparados.capacity())
            std::erase_if(FPreparados, [](const std::weak_ptr<Preparado> &w) { return w.expired(); });
        FPreparados.push_back(p);
    }
    bool FRestabelecendo = false;
    bool FFechando = false;
    bool FInicioPendente = false; // the outermost transaction opens with the next exchange
    int FSeq = 0;
    CursorPg *FAtivo = nullptr;
    std::vector<std::string> FLiberar;
    std::deque<Execucao> FLoteAdiado;
    quint64 FOrdemAdiada = 0;
    size_t FBytesAdiados = 0;
    // Statements of text shapes, by shape and literal kinds; the most recently used kept.
    struct FormaGuardada {
        std::shared_ptr<Preparado> P;
        quint64 Uso = 0;
    };
    QHash<QString, FormaGuardada> FFormas;
    quint64 FUso = 0;
    // Tables each table refers to (its foreign keys), asked once.
    QHash<QString, QStringList> FReferencias;
    // Rows the open transaction copied into each table, and the count at which it is next
    // analyzed (AnalisarSeCresceu).
    struct Copiadas {
        qint64 Linhas = 0;
        qint64 Proxima = 0;
    };
    QHash<QString, Copiadas> FCopiadas;
    void AnalisarSeCresceu(const QString &tabela, qint64 linhas);
    CopiaPg *FCopia = nullptr; // the stream whose COPY holds the connection
    friend class CopiaPg;
};

// ---------------------------------------------------------------- commands

class ComandoPg final : public TnComando {
public:
    ComandoPg(MotorPostgres &motor, const QString &sql, const QStringList &nomes, int total) : FMotor(motor)
    {
        FSQL = sql;
        FNomes = nomes;
        // Prepared with its first execution; a text of several statements goes to the server
        // at once, which refuses it here, where the caller expects it.
        const QString numerado = NumerarParametros(sql);
        FP = DividirComandos(numerado, tcPostgreSQL).size() > 1 ? motor.PrepararNoServidor(numerado, {})
                                                                : motor.PrepararDepois(numerado, total);
        FValores.Redimensionar(FP->Parametros);
        FCursor.Motor = &motor;
        FCursor.P = FP;
    }
    ~ComandoPg() override { FCursor.Soltar(); }

    int Parametros() const override { return FP->Parametros; }
    void BindNulo(int i) override { Slot(i), FValores.Nulo[size_t(i)] = 1; }
    void BindInteiro(int i, qint64 v) override
    {
        ConferirDestino(i, v);
        char buf[24];
        Texto(i, buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void BindReal(int i, double v) override
    {
        ExigirRealGravavel(v);
        ConferirDestino(i, v);
        char buf[32];
        // A whole number goes whole: "5e+15", the shortest form of 5000000000000000, is no
        // bigint's text.
        if (v == std::trunc(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0)
            Texto(i, buf, std::to_chars(buf, buf + sizeof buf, qint64(v)).ptr);
        else
            Texto(i, buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void BindTexto(int i, const QString &v) override
    {
        Slot(i);
        ExigirTextoGravavel(v);
        ConferirDestino(i, v);
        // Encoded into the slot's own string: its room stays from row to row of a batch.
        std::string &t = FValores.Texto[size_t(i)];
        QStringEncoder enc(QStringEncoder::Utf8);
        t.resize(size_t(enc.requiredSpace(v.size())));
        t.resize(size_t(enc.appendToBuffer(t.data(), v) - t.data()));
        FValores.Nulo[size_t(i)] = 0;
    }
    void BindData(int i, const QDate &v) override { BindIso(i, v, nullptr); }
    void BindDataHora(int i, const QDateTime &v) override
    {
        if (!v.isValid())
            return BindNulo(i);
        const QTime t = v.time();
        BindIso(i, v.date(), &t);
    }
    void BindIso(int i, const QDate &d, const QTime *t)
    {
        char buf[32];
        const int n = TextoIsoParaVincular(buf, d, t);
        if (n < 0)
            return BindNulo(i);
        Texto(i, buf, buf + n);
    }

    int Executar() override
    {
        FMotor.Con().ExigirTransacaoViva();
        FCursor.Soltar();
        FMotor.Ocupar(nullptr, false, true);
        const std::vector<const char *> valores = FValores.Ponteiros();
        ++FMotor.Idas().Comandos;
        FMotor.Rastrear("executar", FSQL);
        if (!FP->Motor || FMotor.InicioPendente())
            return FMotor.ExecutarComPreparo(*FP, valores, nullptr);
        PGresult *r = PQexecPrepared(FMotor.Pg(), FP->Nome.c_str(), FP->Parametros, valores.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            FMotor.Falhar(r, FSQL);
        const int n = std::atoi(PQcmdTuples(r));
        PQclear(r);
        return n;
    }

    void ExecutarEmLote() override
    {
        FMotor.Con().ExigirTransacaoViva();
        if (!FMotor.EmTransacao()) {
            Executar();
            return;
        }
        FCursor.Soltar();
        FMotor.Adiar(FP, FValores);
    }

    void Fechar() override { FCursor.Soltar(); }

    TnCursor &Abrir() override
    {
        FMotor.Con().ExigirTransacaoViva();
        FCursor.Soltar();
        FMotor.Ocupar(nullptr, false, true);
        const std::vector<const char *> valores = FValores.Ponteiros();
        ++FMotor.Idas().Comandos;
        FMotor.Rastrear("abrir", FSQL);
        if (!FP->Motor || FMotor.InicioPendente()) {
            FMotor.ExecutarComPreparo(*FP, valores, &FCursor);
            FCursor.Ativo = true;
            FMotor.Ativar(&FCursor);
            return FCursor;
        }
        FCursor.EmBinario = FP->Binario;
        if (!PQsendQueryPrepared(FMotor.Pg(), FP->Nome.c_str(), FP->Parametros, valores.data(), nullptr, nullptr,
                                 FP->Binario ? 1 : 0))
            FMotor.Falhar(nullptr, FSQL);
        PQsetSingleRowMode(FMotor.Pg());
        FCursor.Ativo = true;
        FMotor.Ativar(&FCursor);
        return FCursor;
    }

    const std::shared_ptr<Preparado> &P() const { return FP; }
    const Valores &ValoresAtuais() const { return FValores; }

private:
    void Slot(int i) const
    {
        if (i < 0 || i >= FP->Parametros)
            throw Exception(QStringLiteral("Parâmetro %1 inexistente no comando.").arg(i + 1));
    }
    void Texto(int i, const char *ini, const char *fim)
    {
        Slot(i);
        FValores.Texto[size_t(i)].assign(ini, fim);
        FValores.Nulo[size_t(i)] = 0;
    }
    void Texto(int i, const char *t) { Texto(i, t, t + std::strlen(t)); }
    MotorPostgres &FMotor;
    std::shared_ptr<Preparado> FP;
    Valores FValores;
    CursorPg FCursor;
};

} // namespace motorpg
