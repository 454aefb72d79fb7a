#include "Dicionario.h"

#include "ClientDataSet.h"

#include <QHash>

namespace {

QString Utf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

const std::vector<TnEntradaDicionario> &Entradas()
{
    static const std::vector<TnEntradaDicionario> kEntradas{
        {.Chave = "CODIGOEMPRESA", .Caption = "Empresa", .ResultadoLookup = "NOMEEMPRESA"},
        {.Chave = "CODIGOESTAB", .Caption = "Estabelecimento", .ResultadoLookup = "NOMEESTAB"},
        {.Chave = "DATAINVENT", .Caption = "Data Inventário"},
        {.Chave = "CODIGOPRODUTO", .Caption = "Produto", .ResultadoLookup = "DESCRPRODUTO"},
        {.Chave = "MOTIVOINVENTARIO", .Caption = "Motivo Inventário"},
        {.Chave = "ORIGEMDADO", .Caption = "Origem"},
        {.Chave = "CODIGOUSUARIO", .Caption = "Usuário", .ResultadoLookup = "NOMEUSUARIO"},
        {.Chave = "CODIGOPESSOA", .Caption = "Pessoa", .TipoControle = ntcLookup, .Digitos = 9,
         .ClasseLookup = "UlmarDCPessoa", .ResultadoLookup = "NOMEPESSOA"},
        {.Chave = "CODIGOGRUPOPRODUTO", .Caption = "Grupo Produto", .ResultadoLookup = "DESCRGRUPOPRODUTO"},
        {.Chave = "CODIGONCMPRODUTO", .Caption = "Classificação Fiscal",
         .Hint = "Código da nomenclatura comum do mercosul"},
        {.Chave = "DICVALOR", .Caption = "Valor"},
        {.Chave = "DICVALOR3", .Caption = "Valor", .Decimais = 3, .DisplayFormat = "#,##0.000"},
        {.Chave = "DICVALOR6", .Caption = "Valor"},
        {.Chave = "DICDATA", .Caption = "Data", .TipoControle = ntcData},
        // A month and year: the value is the month's first day (Definicao::EhMesAno).
        {.Chave = "DICDATAMESANO", .Caption = "Período", .TipoControle = ntcData},
        {.Chave = "SEQSMALLINT", .Caption = "Sequência", .Digitos = 4},
        {.Chave = "INDICADORESTOQUE", .Caption = "Tipo de Estoque", .TipoControle = ntcCombo,
         .ListaValores = {QStringLiteral("Estoque de propriedade do informante e em seu poder=0"),
                          QStringLiteral("Estoque de propriedade do informante e em posse de terceiros=1"),
                          QStringLiteral("Estoque de propriedade de terceiros e em posse do informante=2")}},
        // The SPED item type of a product (PRODUTO.INDICADORTIPO).
        {.Chave = "INDICADORTIPO", .Caption = "Tipo do Item", .TipoControle = ntcCombo,
         .ListaValores = {QStringLiteral("00 - Mercadoria para Revenda=0"), QStringLiteral("01 - Matéria-Prima=1"),
                          QStringLiteral("02 - Embalagem=2"), QStringLiteral("03 - Produto em Processo=3"),
                          QStringLiteral("04 - Produto Acabado=4"), QStringLiteral("05 - Subproduto=5"),
                          QStringLiteral("06 - Produto Intermediário=6"),
                          QStringLiteral("07 - Material de Uso e Consumo=7"),
                          QStringLiteral("08 - Ativo Imobilizado=8"), QStringLiteral("09 - Serviços=9"),
                          QStringLiteral("10 - Outros insumos=10"), QStringLiteral("99 - Outras=99")}},
        // The bounds of a range of these in the selection ("DataLctoFis_MENORIGUAL").
        {.Chave = "DATALCTOFIS", .Caption = "Competência"},
        {.Chave = "DATAPRODUCAO", .Caption = "Data Produção"},
    };
    return kEntradas;
}

} // namespace

const TnEntradaDicionario *EntradaDicionario(const QString &chave)
{
    static const QHash<QString, const TnEntradaDicionario *> kPorChave = [] {
        QHash<QString, const TnEntradaDicionario *> h;
        for (const TnEntradaDicionario &e : Entradas())
            h.insert(QString::fromLatin1(e.Chave), &e);
        return h;
    }();
    return kPorChave.value(chave.trimmed().toUpper());
}

QString CaptionDoDicionario(const QString &chave)
{
    const TnEntradaDicionario *e = EntradaDicionario(chave);
    return e ? Utf8(e->Caption) : QString();
}

void AplicarDicionario(Definicao &def)
{
    const TnEntradaDicionario *e = EntradaDicionario(def.Chave);
    if (!e)
        return;
    if (def.TipoControle == ntcEdit)
        def.TipoControle = e->TipoControle;
    if (def.Digitos == 0)
        def.Digitos = e->Digitos;
    if (def.Decimais == 0)
        def.Decimais = e->Decimais;
    if (def.DisplayFormat.isEmpty())
        def.DisplayFormat = Utf8(e->DisplayFormat);
    if (def.Hint.isEmpty())
        def.Hint = Utf8(e->Hint);
    if (def.ClasseLookup.isEmpty())
        def.ClasseLookup = Utf8(e->ClasseLookup);
    if (def.ListaValores.isEmpty())
        def.ListaValores = e->ListaValores;
    if (def.ResultadoLookup.isEmpty() && !def.ClasseLookup.trimmed().isEmpty())
        def.ResultadoLookup = Utf8(e->ResultadoLookup);
}

void Dicionario(TnClientDataSet &ds)
{
    for (int i = 0; i < ds.FieldCount(); ++i) {
        Definicao &d = ds.Fields(i).Def();
        if (!d.TemListaValores())
            if (const TnEntradaDicionario *e = EntradaDicionario(d.Chave))
                d.ListaValores = e->ListaValores;
    }
}
