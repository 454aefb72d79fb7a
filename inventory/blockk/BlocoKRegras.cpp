#include "BlocoKRegras.h"

#include "BlocoKCampos.h"
#include "Conexao.h"
#include "DMClientDataSet.h"
#include "OrvoDMSpedFisKBase_U.h"

TnMesCompetencia::TnMesCompetencia(const TnField &competencia)
{
    const QDate c = competencia.IsNull() ? QDate() : competencia.AsDate();
    if (!c.isValid())
        return;
    Primeiro = QDate(c.year(), c.month(), 1);
    Ultimo = Primeiro.addMonths(1).addDays(-1);
}

QDate DataOuMinima(const TnField &data)
{
    const QDate d = data.IsNull() ? QDate() : data.AsDate();
    return d.isValid() ? d : QDate(1, 1, 1);
}

bool QtdeAcimaDeZero(const TnField &qtde) { return !qtde.IsNull() && qtde.AsFloat() > 0; }

void ValidarUmaCorrecaoK(const TnDMClientDataSet &dm)
{
    if (QtdeAcimaDeZero(dm.FieldByName(QStringLiteral("QTDCORRECAOPOS")))
        && QtdeAcimaDeZero(dm.FieldByName(QStringLiteral("QTDCORRECAONEG"))))
        throw EnField(QStringLiteral("QTDCORRECAOPOS"),
                      QString::fromUtf8("Somente um dos campos pode ser preenchido, quantidade de correção "
                                        "positiva/negativa!"));
}

namespace {

// Opens, on the master table `tabelaMestre`, the row that the detail row's link fields
// `ligacao` (the same names in both tables) name, selecting `coluna`, and runs `ler` on
// its cursor. False, without reading, when a link field is empty.
template <class F>
bool LerLinhaDoMestreK(const TnDMClientDataSet &detalhe, const char *tabelaMestre, const char *ligacao,
                       const char *coluna, F &&ler)
{
    const QStringList campos = QString::fromLatin1(ligacao).split(u';', Qt::SkipEmptyParts);
    QStringList condicoes;
    for (const QString &c : campos) {
        if (detalhe.FieldByName(c).IsNull())
            return false;
        condicoes << c + QStringLiteral(" = ?");
    }
    // Names from the register's own declaration; the values are bound. Read on every row
    // validated: the statement stays prepared.
    auto cmd = nDMConexao::Atual().PrepararGuardado(QStringLiteral("select %1 from %2 where %3")
                                                        .arg(QString::fromLatin1(coluna), QString::fromLatin1(tabelaMestre),
                                                             condicoes.join(QStringLiteral(" and "))));
    for (int i = 0; i < campos.size(); ++i) {
        const TnField &f = detalhe.FieldByName(campos[i]);
        if (f.DataType() == ftDate)
            cmd->BindData(i, f.AsDate());
        else if (EhTipoTexto(f.DataType()))
            cmd->BindTexto(i, f.AsString());
        else
            cmd->BindInteiro(i, f.AsLargeInt());
    }
    ler(cmd->Abrir());
    cmd->Fechar();
    return true;
}

} // namespace

bool ValorDoMestreK(const TnDMClientDataSet &detalhe, const char *tabelaMestre, const char *ligacao,
                    const char *coluna, qint64 &valor)
{
    if (const TnDMClientDataSet *mestre = detalhe.DmMaster()) {
        const TnField &f = mestre->FieldByName(QString::fromLatin1(coluna));
        if (f.IsNull())
            return false;
        valor = f.AsLargeInt();
        return true;
    }
    bool achou = false;
    LerLinhaDoMestreK(detalhe, tabelaMestre, ligacao, coluna, [&](TnCursor &c) {
        achou = c.Proximo() && !c.Nulo(0);
        if (achou)
            valor = c.Inteiro(0);
    });
    return achou;
}

void ValidarProdutosK(const TnDMClientDataSet &dm)
{
    const TnClientDataSet &ds = dm.nClientDataSet();
    const TnField *empresa = ds.FindField(QStringLiteral("CODIGOEMPRESA"));
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField &f = ds.Fields(i);
        if (!EhCampoProdutoK(f) || f.IsNull() || !empresa || empresa->IsNull())
            continue;
        auto cmd = nDMConexao::Atual().PrepararGuardado(
            QStringLiteral("select 1 from PRODUTO where CODIGOEMPRESA = ? and CODIGOPRODUTO = ?"));
        cmd->BindInteiro(0, empresa->AsLargeInt());
        cmd->BindInteiro(1, f.AsLargeInt());
        const bool existe = cmd->Abrir().Proximo();
        cmd->Fechar();
        if (!existe)
            throw EnField(f.FieldName(), TOrvoDMSpedFisKBase::MensagemProdutoInexistente(f.AsString()));
    }
}

void ExigirMestreK(const TnDMClientDataSet &detalhe, const char *tabelaMestre, const char *ligacao,
                   const char *campo, const QString &mensagem)
{
    // Under its master module the framework has checked the link already.
    if (detalhe.DmMaster())
        return;
    bool achou = true;
    LerLinhaDoMestreK(detalhe, tabelaMestre, ligacao, "1", [&](TnCursor &c) { achou = c.Proximo(); });
    if (!achou)
        throw EnField(QString::fromLatin1(campo), mensagem);
}
