// The consultation of inventory entries as the program loads it (OrvoCore, by class name)
// over one company's entries (five branches, ten months, the rest products, each with a
// description, a reference and an observation), at ORVO_BENCH_LINHAS / 10, 3 / 10 and whole
// (100,000, 300,000 and 1,000,000 by default), each size in a database of its own. The raw
// side steps the process's statement through SQLite's C interface into typed cells of the
// same kinds as the grid's columns (integers, Julian days, doubles rounded as the grid rounds
// them, the total cost in cents as the exact product gives it, texts one after the other in
// UTF-16 with their starts and lengths), in one forward pass without an intermediate set.
// Both sides' rows are compared cell by cell before the rounds.
//
// Counters: the rounds (Alternar: fw_*, bruto_*, razao_*), microseconds per entry, the peak
// of resident memory of each side run in a process of its own (MedirPicos: *_pico_*), the
// heap the grid keeps per row against the bytes of the raw side's typed cells
// (bytes_linha_fw, bytes_celulas), and the refresh of one row's entries after the register
// closes.
//
// The ratio the project holds: razao_min, razao_med and razao_pico_* <= 1.3 at every size, and
// a row kept in at most 1.3x the bytes of its typed cells.
#include "BenchComum.h"
#include "ClientDataSet.h"
#include "Decimal.h"
#include "PowerParam.h"
#include "Valores.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

int Produtos(int linhas) { return std::max(1, linhas / 50); }

const char *const kSelect =
    " select L.CODIGOEMPRESA, L.CODIGOESTAB, L.DATAINVENT, L.CODIGOPRODUTO, L.QTDEESTOQUE, L.PRECOUNIT, "
    "L.OBSLCTOINV, P.REFERENPRODUTO, P.DESCRPRODUTO, L.MOTIVOINVENTARIO from LCTOINV L inner join PRODUTO P "
    "on L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.CODIGOPRODUTO = P.CODIGOPRODUTO where L.CODIGOEMPRESA = ? "
    "order by 1, 2, 3, 4 ";
constexpr int kCasas = 3, kCasasQtd = 2;

QString Arquivo(int linhas) { return QStringLiteral("consulta_%1.db").arg(linhas); }

// The company's settings: 3 cost and 2 quantity decimals, the model 7 book and references,
// so that every column of the grid is filled.
nDMConexao &Banco(int linhas)
{
    static std::map<int, nDMConexao *> bancos;
    if (nDMConexao *con = bancos[linhas])
        return *con;
    nDMConexao *con = bancos[linhas] = NovoBancoConvertido(Arquivo(linhas));
    TnTransacao t(1, *con);
    con->Executar(QStringLiteral("update CFGEMPRESAINV set QTDECASADECIMAL = %1, QTDECASADECIMALQTD = %2 "
                                 "where CODIGOEMPRESA = 1")
                      .arg(kCasas)
                      .arg(kCasasQtd));
    con->Executar("delete from CFGEMPRESAULMAR where CODIGOEMPRESA = 1");
    con->Executar("insert into CFGEMPRESAULMAR (CODIGOEMPRESA, USAREFERENCIAPROD, LIVROMODELO7) values (1, '1', '1')");
    for (int e = 2; e <= 5; ++e)
        con->Executar(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, %1, 'F')").arg(e));
    auto p = con->Preparar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, DESCRPRODUTO, REFERENPRODUTO) "
                           "values (1, ?, ?, ?)");
    for (int i = 1; i <= Produtos(linhas); ++i) {
        p->BindInteiro(0, i);
        p->BindTexto(1, QStringLiteral("Produto de estoque número %1").arg(i));
        p->BindTexto(2, QStringLiteral("REF-%1").arg(i));
        p->Executar();
    }
    auto l = con->Preparar("insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINVENT, CODIGOPRODUTO, "
                           "MOTIVOINVENTARIO, QTDEESTOQUE, PRECOUNIT, OBSLCTOINV, DATAHORALCTOINV, CODIGOUSUARIO, "
                           "ORIGEMDADO) values (1, ?, ?, ?, 1, ?, ?, ?, ?, 1, 2)");
    const QDateTime agora(QDate(2024, 11, 5), QTime(9, 30));
    for (int i = 0; i < linhas; ++i) {
        const int r = i / 5;
        l->BindInteiro(0, i % 5 + 1);
        l->BindData(1, QDate(2024, r % 10 + 1, 1));
        l->BindInteiro(2, r / 10 + 1);
        // Quantities and costs with more decimals than the grid shows, some exactly at a half.
        l->BindReal(3, 1 + (i % 97) * 0.125);
        l->BindReal(4, 2.5 + (i % 13) * 1.0625 + (i % 7) * 0.0005);
        l->BindTexto(5, QStringLiteral("Contagem %1").arg(i % 1000));
        l->BindDataHora(6, agora);
        l->Executar();
    }
    t.Commit();
    return *con;
}

// The result in typed cells: what the grid's columns hold, in columns of the same kinds.
struct Colunas {
    std::vector<qint16> empresa, estab, motivo;
    std::vector<qint64> data, produto, total;
    std::vector<double> qtde, custo;
    struct Textos {
        std::vector<char16_t> texto;
        std::vector<qint64> inicio;
        std::vector<qint32> tamanho;
        void Acrescentar(sqlite3_stmt *st, int i)
        {
            const auto *p = static_cast<const char16_t *>(sqlite3_column_text16(st, i));
            const int n = sqlite3_column_bytes16(st, i) / 2;
            inicio.push_back(qint64(texto.size()));
            tamanho.push_back(n);
            if (p)
                texto.insert(texto.end(), p, p + n);
        }
        QStringView operator[](size_t l) const { return QStringView(texto.data() + inicio[l], tamanho[l]); }
        size_t Bytes() const { return texto.size() * 2 + inicio.size() * 8 + tamanho.size() * 4; }
    } descricao, observacao, referencia;
    size_t Bytes() const
    {
        return (empresa.size() + estab.size() + motivo.size()) * 2
               + (data.size() + produto.size() + total.size() + qtde.size() + custo.size()) * 8 + descricao.Bytes()
               + observacao.Bytes() + referencia.Bytes();
    }
};

qint64 DiaJuliano(const unsigned char *t)
{
    const auto n = [t](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j)
            v = v * 10 + (t[j] - '0');
        return v;
    };
    return QDate(n(0, 4), n(5, 2), n(8, 2)).toJulianDay();
}

void Direto(sqlite3 *db, Colunas &c)
{
    sqlite3_stmt *st = PrepararSqlite(db, kSelect);
    sqlite3_bind_int(st, 1, 1);
    while (sqlite3_step(st) == SQLITE_ROW) {
        c.empresa.push_back(qint16(sqlite3_column_int(st, 0)));
        c.estab.push_back(qint16(sqlite3_column_int(st, 1)));
        c.data.push_back(DiaJuliano(sqlite3_column_text(st, 2)));
        c.produto.push_back(sqlite3_column_int64(st, 3));
        const double qtde = sqlite3_column_double(st, 4), preco = sqlite3_column_double(st, 5);
        c.qtde.push_back(RoundValor(qtde, kCasasQtd));
        c.custo.push_back(RoundValor(preco, kCasas));
        qint64 total = 0;
        if (!nDecimal::Produto(qtde, preco, 2, total))
            std::abort();
        c.total.push_back(total);
        c.observacao.Acrescentar(st, 6);
        c.referencia.Acrescentar(st, 7);
        c.descricao.Acrescentar(st, 8);
        c.motivo.push_back(qint16(sqlite3_column_int(st, 9)));
    }
    sqlite3_finalize(st);
}

// A new consultation over the whole company (without the branch and period the selection fills in).
TnDMPowerParamGrid *Consulta()
{
    auto *dp = qobject_cast<TnDMPowerParamGrid *>(CriarDM(QStringLiteral("TOrvoDPConsultaLctoInv")));
    for (const char *alias : {"pCodigoEstab", "pPeriodoInicial", "pPeriodoFinal"})
        dp->Param(QString::fromLatin1(alias)).Clear();
    return dp;
}

// The grid holds the raw side's rows, in the same order, cell for cell.
bool MesmasLinhas(const TnClientDataSet &ds, const Colunas &c)
{
    if (size_t(ds.RecordCount()) != c.produto.size())
        return false;
    enum { cData, cProduto, cDescricao, cQtde, cCusto, cTotal, cEstab, cObs, cRef, cEmpresa, cMotivo };
    const auto coluna = [&ds](int i) -> const TnColuna & { return ds.ColunaArmazenada(i); };
    size_t l = 0;
    bool iguais = true;
    ds.ParaCadaDaVista([&](qint32 s) {
        iguais = iguais && coluna(cData).Inteiro(s) == c.data[l] && coluna(cProduto).Inteiro(s) == c.produto[l]
                 && coluna(cDescricao).Texto(s) == c.descricao[l] && coluna(cQtde).Real(s) == c.qtde[l]
                 && coluna(cCusto).Real(s) == c.custo[l] && coluna(cTotal).Inteiro(s) == c.total[l]
                 && coluna(cEstab).Inteiro(s) == c.estab[l] && coluna(cObs).Texto(s) == c.observacao[l]
                 && coluna(cRef).Texto(s) == c.referencia[l] && coluna(cEmpresa).Inteiro(s) == c.empresa[l]
                 && coluna(cMotivo).Inteiro(s) == c.motivo[l];
        ++l;
    });
    return iguais;
}

// The memory sides: the process's run, or the raw stepping, on a connection opened in a
// process of its own over the database of that size.
const char kCasoPico[] = "consulta_lancamentos";

const bool kLadoDeMemoria = MedirLadoDePico(kCasoPico, [](nDMConexao &con, bool fw) -> std::function<bool()> {
    if (fw) {
        TnDMPowerParamGrid *dp = Consulta();
        return [dp] {
            dp->Rodar();
            return dp->nClientDataSet().RecordCount() > 0;
        };
    }
    return [&con] {
        auto *c = new Colunas; // the process ends without freeing it
        Direto(HandleSqlite(con), *c);
        return !c->produto.empty();
    };
});

void BM_ConsultaLancamentos(benchmark::State &state)
{
    const int linhas = int(state.range(0));
    nDMConexao &con = Banco(linhas);
    SelecionarEstab1(con);
    sqlite3 *db = HandleSqlite(con);

    // Both sides give the same rows; the heap one run's grid keeps (the module's own
    // structures are there before the run).
    std::unique_ptr<TnDMPowerParamGrid> dp(Consulta());
    Colunas c;
    Direto(db, c);
    const double antes = HeapMB();
    dp->Rodar();
    const double depois = HeapMB();
    if (!MesmasLinhas(dp->nClientDataSet(), c)) {
        state.SkipWithError("a consulta e o C diferem");
        return;
    }
    state.counters["bytes_linha_fw"] = (depois - antes) * 1024 * 1024 / linhas;
    state.counters["bytes_celulas"] = double(c.Bytes()) / linhas;
    dp.reset();
    c = Colunas();

    TnLado fw{.Preparar = [&] { dp.reset(Consulta()); },
              .Medir = [&] { dp->Rodar(); },
              .Depois = [&] { dp.reset(); }};
    TnLado bruto{.Medir = [&] { Direto(db, c); }, .Depois = [&] { c = Colunas(); }};
    Alternar(state, fw, bruto, [db] { sqlite3_db_release_memory(db); }, "razao <= 1.3, tempo e memória");
    state.counters["us_por_lancamento_fw"] = state.counters["fw_med_ms"] * 1000 / linhas;
    state.counters["us_por_lancamento_bruto"] = state.counters["bruto_med_ms"] * 1000 / linhas;
    MedirPicos(state, kCasoPico, Pasta().filePath(Arquivo(linhas)));

    // One row's entries read again after the register closed (nobody at the form here).
    dp.reset(Consulta());
    dp->Rodar();
    dp->nClientDataSet().SetRecNo(linhas / 2);
    QElapsedTimer t;
    t.start();
    dp->DBGridDblClick();
    state.counters["atualizar_ms"] = double(t.nsecsElapsed()) / 1e6;
    dp.reset();
}

} // namespace

BENCHMARK(BM_ConsultaLancamentos)
    ->Arg(LinhasBench() / 10)
    ->Arg(LinhasBench() * 3 / 10)
    ->Arg(LinhasBench())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
