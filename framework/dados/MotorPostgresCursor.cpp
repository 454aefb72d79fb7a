// The server engine's cursor: rows read one by one as they arrive (single-row mode), held
// in memory when the connection is needed meanwhile, and their values read typed from the
// binary form (or from text, for a result with a type not read in binary).
#include "MotorPostgresInterno.h"

namespace Q_DECL_HIDDEN motorpg {

// ---------------------------------------------------------------- cursor reading

bool CursorPg::Proximo()
{
    if (Linha) {
        PQclear(Linha);
        Linha = nullptr;
    }
    if (!Retidas.empty()) {
        Linha = Retidas.front();
        Retidas.pop_front();
        return true;
    }
    if (Erro) {
        PGresult *e = std::exchange(Erro, nullptr);
        Motor->Falhar(e, P->SQL);
    }
    if (!Ativo)
        return false;
    PGresult *r = PQgetResult(Motor->Pg());
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
    if (s == PGRES_SINGLE_TUPLE) {
        Linha = r;
        return true;
    }
    // The end of the rows (or a failure): what remains of the result is read off.
    Ativo = false;
    Motor->Desativar(this);
    PGresult *falha = s == PGRES_FATAL_ERROR ? r : nullptr;
    if (!falha)
        PQclear(r);
    while (PGresult *resto = PQgetResult(Motor->Pg()))
        PQclear(resto);
    FimDasLinhas();
    if (falha)
        Motor->Falhar(falha, P->SQL);
    return false;
}

void CursorPg::Reter()
{
    while (Ativo) {
        PGresult *r = PQgetResult(Motor->Pg());
        const ExecStatusType s = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
        if (s == PGRES_SINGLE_TUPLE) {
            Retidas.push_back(r);
            continue;
        }
        Ativo = false;
        if (s == PGRES_FATAL_ERROR)
            Erro = r;
        else
            PQclear(r);
        while (PGresult *resto = PQgetResult(Motor->Pg()))
            PQclear(resto);
        FimDasLinhas();
    }
}

void CursorPg::FimDasLinhas()
{
    if (std::exchange(EmPipeline, false))
        Motor->FecharPipeline();
}

void CursorPg::Soltar()
{
    if (Linha) {
        PQclear(Linha);
        Linha = nullptr;
    }
    for (PGresult *r : Retidas)
        PQclear(r);
    Retidas.clear();
    if (Erro) {
        PQclear(Erro);
        Erro = nullptr;
    }
    if (Ativo) {
        while (PGresult *r = PQgetResult(Motor->Pg()))
            PQclear(r);
        FimDasLinhas();
        Ativo = false;
        Motor->Desativar(this);
    }
}

qint64 CursorPg::Inteiro(int i)
{
    const char *v = Valor(i);
    const int n = Tamanho(i);
    if (Binario()) {
        switch (Tipo(i)) {
        case oidInt2: case oidInt4: case oidInt8: case oidOid: return Be(v, n);
        case oidBool: return v[0] != 0;
        case oidFloat4: case oidFloat8: return qint64(BeReal(v, n));
        case oidNumeric: {
            Numerico num;
            qint64 e = 0;
            return num.Ler(v, n) && num.Escalado(0, e, false) ? e : 0;
        }
        case oidDate: return kJuliano2000 + Be(v, 4);
        default: break;
        }
    }
    if (Tipo(i) == oidBool)
        return v[0] == 't';
    qint64 e = 0;
    std::from_chars(v, v + n, e);
    return e;
}

double CursorPg::Real(int i)
{
    const char *v = Valor(i);
    const int n = Tamanho(i);
    if (Binario()) {
        switch (Tipo(i)) {
        case oidFloat4: case oidFloat8: return BeReal(v, n);
        case oidInt2: case oidInt4: case oidInt8: case oidOid: return double(Be(v, n));
        case oidBool: return v[0] != 0;
        case oidNumeric: return Texto(i).toDouble();
        default: break;
        }
    }
    if (Tipo(i) == oidBool)
        return v[0] == 't';
    return QByteArray::fromRawData(v, n).toDouble();
}

QStringView CursorPg::TextoDireto(int i)
{
    const Oid t = Tipo(i);
    if (Binario() && !(t == oidText || t == oidVarchar || t == oidBpchar || t == oidName))
        return TnCursor::TextoDireto(i);
    // UTF-8 into a buffer kept between values: no string made per value.
    const int n = Tamanho(i);
    if (Buffer.size() < n)
        Buffer.resize(n);
    QChar *fim = Decodificador.appendToBuffer(Buffer.data(), QByteArrayView(Valor(i), n));
    return QStringView(Buffer.constData(), fim - Buffer.constData());
}

QByteArrayView CursorPg::TextoUtf8(int i)
{
    const Oid t = Tipo(i);
    const bool texto = t == oidText || t == oidVarchar || t == oidBpchar || t == oidName;
    if (Nulo(i) || (Binario() && !texto) || t == oidBool)
        return TnCursor::TextoUtf8(i);
    // The connection's client encoding is UTF-8: the value as it arrived.
    return QByteArrayView(Valor(i), Tamanho(i));
}

QString CursorPg::Texto(int i)
{
    const char *v = Valor(i);
    const int n = Tamanho(i);
    if (!Binario()) {
        if (Tipo(i) == oidBool)
            return v[0] == 't' ? QStringLiteral("true") : QStringLiteral("false");
        return QString::fromUtf8(v, n);
    }
    switch (Tipo(i)) {
    case oidInt2: case oidInt4: case oidInt8: case oidOid: return QString::number(Be(v, n));
    case oidBool: return v[0] ? QStringLiteral("true") : QStringLiteral("false");
    case oidFloat4: case oidFloat8: {
        char buf[400];
        const double d = BeReal(v, n);
        const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        return r.ec == std::errc() ? QString::fromLatin1(buf, int(r.ptr - buf)) : QString::number(d, 'g', 17);
    }
    case oidNumeric: {
        Numerico num;
        return num.Ler(v, n) ? num.Texto() : QString();
    }
    case oidDate: {
        const QDate d = Data(i);
        char buf[32];
        return d.isValid() ? QString::fromLatin1(buf, EscreverDataIso(buf, d, nullptr)) : QStringLiteral("infinity");
    }
    case oidTimestamp: {
        QDate d;
        QTime t;
        char buf[32];
        return DataHoraPartes(i, d, t) ? QString::fromLatin1(buf, EscreverDataIso(buf, d, &t)) : QStringLiteral("infinity");
    }
    default: return QString::fromUtf8(v, n);
    }
}

QDate CursorPg::Data(int i)
{
    const char *v = Valor(i);
    const int n = Tamanho(i);
    if (Binario() && Tipo(i) == oidDate) {
        const qint64 d = Be(v, 4);
        // The server's infinities are the extreme values: no date.
        return d == std::numeric_limits<qint32>::max() || d == std::numeric_limits<qint32>::min()
                   ? QDate()
                   : QDate::fromJulianDay(kJuliano2000 + d);
    }
    if (Binario() && Tipo(i) == oidTimestamp) {
        QDate d;
        QTime t;
        DataHoraPartes(i, d, t);
        return d;
    }
    QDate d;
    QTime t;
    LerDataIso(v, n, d, t);
    return d;
}

bool CursorPg::DataHoraPartes(int i, QDate &d, QTime &t)
{
    const char *v = Valor(i);
    const int n = Tamanho(i);
    if (Binario() && Tipo(i) == oidTimestamp) {
        const qint64 us = Be(v, 8);
        if (us == std::numeric_limits<qint64>::max() || us == std::numeric_limits<qint64>::min())
            return false;
        qint64 dia = us / kUsDia, resto = us % kUsDia;
        if (resto < 0) {
            resto += kUsDia;
            --dia;
        }
        d = QDate::fromJulianDay(kJuliano2000 + dia);
        t = QTime::fromMSecsSinceStartOfDay(int(resto / 1000));
        return true;
    }
    if (Binario() && Tipo(i) == oidDate) {
        d = Data(i);
        t = QTime(0, 0);
        return d.isValid();
    }
    return LerDataIso(v, n, d, t);
}

bool CursorPg::Decimal(int i, int escala, qint64 &escalado)
{
    if (Binario() && Tipo(i) == oidNumeric) {
        Numerico num;
        return num.Ler(Valor(i), Tamanho(i)) && num.Escalado(escala, escalado);
    }
    if (Binario() && (Tipo(i) == oidInt2 || Tipo(i) == oidInt4 || Tipo(i) == oidInt8)) {
        const __int128 v = __int128(Be(Valor(i), Tamanho(i))) * nDecimal::Potencia10(escala);
        if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
            return false;
        escalado = qint64(v);
        return true;
    }
    if (!Binario() && Tipo(i) != oidFloat4 && Tipo(i) != oidFloat8)
        return nDecimal::DeTexto(QString::fromLatin1(Valor(i), Tamanho(i)), escala, escalado);
    return TnCursor::Decimal(i, escala, escalado);
}

} // namespace motorpg
