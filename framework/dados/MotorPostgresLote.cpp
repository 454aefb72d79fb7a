// The server engine's batches: executions sent in one pipeline (no round trip each), the
// batch a caller builds (TnLote) and the writes held for one (Adiar), sent when the batch is
// large or the connection is needed, the new rows of one insert by COPY.
#include "MotorPostgresInterno.h"

namespace Q_DECL_HIDDEN motorpg {

// ---------------------------------------------------------------- pipelines and batches

void MotorPostgres::Pipeline(const std::vector<const Execucao *> &execucoes, int &falhou,
                             const std::function<void(size_t, int)> &aoResultado)
{
    falhou = -1;
    if (execucoes.empty())
        return;
    PGresult *erro = nullptr;
    size_t indiceErro = 0;
    // In parts: what one part sends and answers fits the connection's buffers, so sending
    // all before reading cannot stall.
    constexpr size_t kParte = 1000;
    PQenterPipelineMode(FPg);
    // Ahead of the first part: the transaction's BEGIN still to be sent, then the statements
    // not on the server yet, prepared and described (each with the first execution that
    // uses it, for naming a failure).
    struct Preliminar {
        Preparado *P = nullptr; // null: the BEGIN
        size_t Execucao = 0;
        bool Descricao = false;
    };
    std::vector<Preliminar> preliminares;
    if (EnviarInicio())
        preliminares.push_back({});
    std::vector<QByteArray> textos;
    for (size_t k = 0; k < execucoes.size(); ++k) {
        Preparado *p = execucoes[k]->P.get();
        if (p->Nome.empty() || p->Motor
            || std::any_of(preliminares.begin(), preliminares.end(), [p](const Preliminar &x) { return x.P == p; }))
            continue;
        textos.push_back(p->SQL.toUtf8());
        PQsendPrepare(FPg, p->Nome.c_str(), textos.back().constData(), 0, nullptr);
        PQsendDescribePrepared(FPg, p->Nome.c_str());
        preliminares.push_back({p, k, false});
        preliminares.push_back({p, k, true});
    }
    size_t preliminar = 0;
    for (size_t ini = 0; ini < execucoes.size() && !erro; ini += kParte) {
        const size_t fim = std::min(execucoes.size(), ini + kParte);
        for (size_t k = ini; k < fim; ++k) {
            const Execucao &e = *execucoes[k];
            if (e.P->Nome.empty()) {
                PQsendQueryParams(FPg, e.Texto.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
                continue;
            }
            const std::vector<const char *> valores = e.V.Ponteiros();
            PQsendQueryPrepared(FPg, e.P->Nome.c_str(), e.P->Parametros, valores.data(), nullptr, nullptr, 0);
        }
        PQpipelineSync(FPg);
        ++Idas().Sincronizacoes;
        if (Rastro(FCon)) {
            QStringList partes;
            for (size_t k = ini; k < fim; ++k)
                partes << (execucoes[k]->P->Nome.empty() ? execucoes[k]->Texto : execucoes[k]->P->SQL).simplified();
            Rastrear("pipeline", partes.join(QStringLiteral(" | ")));
        }
        size_t k = ini;
        LerAteSync([&](PGresult *r) {
            const ExecStatusType s = PQresultStatus(r);
            if (preliminar < preliminares.size()) {
                const Preliminar &x = preliminares[preliminar++];
                if (s == PGRES_FATAL_ERROR && !erro) {
                    erro = r;
                    indiceErro = x.Execucao;
                    return true;
                }
                if (x.Descricao && s == PGRES_COMMAND_OK)
                    Descrito(*x.P, r);
                return false;
            }
            const size_t esta = k++;
            if (s == PGRES_FATAL_ERROR && !erro) {
                erro = r;
                indiceErro = esta;
                return true;
            }
            if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
                aoResultado(esta, std::atoi(PQcmdTuples(r)));
            return false;
        });
    }
    PQexitPipelineMode(FPg);
    if (erro) {
        falhou = int(indiceErro);
        const Execucao &e = *execucoes[indiceErro];
        Falhar(erro, e.Texto.isEmpty() ? e.P->SQL : e.Texto);
    }
}

// A batch of executions of commands: queued with their values, sent in one pipeline.
class LotePg final : public TnLote {
public:
    explicit LotePg(MotorPostgres &motor) : FMotor(motor) {}
    // The next Concluir sends the commit of the open transaction behind the executions.
    bool Confirmar = false;
    void Adicionar(TnComando &cmd) override
    {
        auto &c = dynamic_cast<ComandoPg &>(cmd);
        FExecucoes.push_back({c.P(), c.ValoresAtuais(), int(FExecucoes.size()) + 1, QString()});
    }
    std::vector<int> Concluir(int &falhou) override
    {
        std::vector<const Execucao *> lista;
        for (const Execucao &e : FExecucoes)
            lista.push_back(&e);
        const size_t n = lista.size();
        std::vector<int> linhas(n, 0);
        Execucao commit;
        if (std::exchange(Confirmar, false)) {
            commit.P = std::make_shared<Preparado>();
            commit.Texto = QStringLiteral("COMMIT");
            lista.push_back(&commit);
        }
        const auto limpar = qScopeGuard([this] { FExecucoes.clear(); });
        FMotor.Ocupar(nullptr, false, true);
        // New rows of one plain insert (a register's or a process's batch of new rows) go by
        // COPY, several times cheaper on the server than as many executions. Each writes its
        // row or the whole COPY fails naming it; a count short of the rows (a trigger that
        // dropped one) is refused rather than taken as every row written.
        if (!commit.P && n >= kMinimoCopia && lista.front()->P->Copiavel &&
            std::all_of(lista.begin(), lista.end(), [&](const Execucao *e) { return e->P == lista.front()->P; })) {
            falhou = -1;
            const qint64 gravadas = FMotor.Copiar(lista, &falhou);
            if (gravadas != qint64(n)) {
                falhou = -1;
                throw EDatabaseError(QStringLiteral("O banco de dados gravou %1 das %2 linhas novas do lote: nada foi "
                                                    "aceito.")
                                         .arg(gravadas)
                                         .arg(n),
                                     QString(), QString(), QString(), QString::fromUtf8(lista.front()->P->CopiaSQL));
            }
            std::fill(linhas.begin(), linhas.end(), 1);
            return linhas;
        }
        try {
            FMotor.Pipeline(lista, falhou, [&](size_t k, int m) {
                if (k < n)
                    linhas[k] = m;
            });
        } catch (EDatabaseError &e) {
            if (falhou < 0 || size_t(falhou) >= n) {
                falhou = -1; // the commit itself
                throw;
            }
            throw EDatabaseError(e.Message() + QStringLiteral(" (") + lista[size_t(falhou)]->Onde() + u')', e.Estado(),
                                 e.CodigoNativo(), e.TextoMotor(), e.SQL());
        }
        return linhas;
    }

private:
    MotorPostgres &FMotor;
    std::deque<Execucao> FExecucoes;
};

std::unique_ptr<TnLote> MotorPostgres::NovoLote() { return std::make_unique<LotePg>(*this); }

bool MotorPostgres::ConcluirEConfirmar(TnLote &lote, int &falhou, std::vector<int> &linhas)
{
    auto *l = dynamic_cast<LotePg *>(&lote);
    if (!l || !FLoteAdiado.empty())
        return false;
    l->Confirmar = true;
    linhas = l->Concluir(falhou);
    return true;
}

bool MotorPostgres::PodeReordenar(const std::vector<std::shared_ptr<Preparado>> &ordem)
{
    // Rows of one statement go together, statements in the order they first came: sound
    // unless a table of an earlier statement refers to the table of a later one (its rows
    // could need rows the later statement writes) or two statements write one table.
    QStringList tabelas;
    for (const auto &p : ordem) {
        const QString t = p->Tabela.toLower().section(u'.', -1);
        if (tabelas.contains(t))
            return false;
        tabelas << t;
        if (!FReferencias.contains(t)) {
            QStringList refs;
            auto cmd = FCon.Preparar(QStringLiteral("select lower(confrelid::regclass::text) from pg_constraint "
                                                    "where contype = 'f' and conrelid = cast(? as regclass)"));
            cmd->BindTexto(0, t);
            for (TnCursor &c = cmd->Abrir(); c.Proximo();)
                refs << c.Texto(0).section(u'.', -1);
            FReferencias.insert(t, refs);
        }
    }
    for (qsizetype a = 0; a < tabelas.size(); ++a)
        for (qsizetype b = a + 1; b < tabelas.size(); ++b)
            if (FReferencias.value(tabelas[a]).contains(tabelas[b]))
                return false;
    return true;
}

void MotorPostgres::Descarregar()
{
    if (FLoteAdiado.empty())
        return;
    std::deque<Execucao> lote;
    lote.swap(FLoteAdiado);
    FBytesAdiados = 0;
    FOrdemAdiada = 0; // the next batch counts its rows from one
    Ocupar(nullptr, true, true);
    // Statements in the order they first came, and whether their rows can go together.
    std::vector<std::shared_ptr<Preparado>> ordem;
    bool copiaveis = true;
    for (const Execucao &e : lote) {
        if (std::find(ordem.begin(), ordem.end(), e.P) == ordem.end()) {
            ordem.push_back(e.P);
            copiaveis = copiaveis && e.P->Copiavel;
        }
    }
    // Runs of one statement (in the order given), or all rows of each statement together.
    std::vector<std::vector<const Execucao *>> grupos;
    if (copiaveis && PodeReordenar(ordem)) {
        for (const auto &p : ordem) {
            grupos.emplace_back();
            for (const Execucao &e : lote)
                if (e.P == p)
                    grupos.back().push_back(&e);
        }
    } else {
        for (const Execucao &e : lote) {
            if (grupos.empty() || grupos.back().front()->P != e.P)
                grupos.emplace_back();
            grupos.back().push_back(&e);
        }
    }
    // Runs too short for COPY go together in one pipeline, in their order: statements of
    // several shapes interleaved (a delete before each insert) cost a sync per part of the
    // pipeline, not one per run.
    std::vector<const Execucao *> encadeadas;
    const auto enviarEncadeadas = [&] {
        if (encadeadas.empty())
            return;
        int falhou = -1;
        try {
            Pipeline(encadeadas, falhou, [](size_t, int) {});
        } catch (EDatabaseError &e) {
            throw EDatabaseError(e.Message() + QStringLiteral(" (") + encadeadas[size_t(falhou)]->Onde() + u')',
                                 e.Estado(), e.CodigoNativo(), e.TextoMotor(), e.SQL());
        }
        encadeadas.clear();
    };
    for (const auto &g : grupos) {
        if (g.front()->P->Copiavel && g.size() >= kMinimoCopia) {
            enviarEncadeadas();
            Copiar(g);
        } else {
            encadeadas.insert(encadeadas.end(), g.begin(), g.end());
        }
    }
    enviarEncadeadas();
}

} // namespace motorpg
