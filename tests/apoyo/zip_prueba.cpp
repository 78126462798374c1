/*
 * Reads a ZIP held in memory by starting from its end record, walking the central directory and
 * following each entry to its local header and data. Every number goes through one bounds-checked
 * reader, and deflated data is expanded by zlib in a single call. An entry joins the list only
 * after its name, length and CRC agree with the directory. The first mismatch discards the whole
 * result, so a caller gets either all the entries or none.
 */
#include "apoyo/zip_prueba.h"

#include <QtEndian>
#include <zlib.h>

namespace nuvra::pruebas {

namespace {

// Reads a little-endian number of 2 bytes, or of 4 for any other value of bytes. Out of range it
// gives 0, which matches none of the ZIP signatures, so a wrong offset ends as a failed signature
// check and not as a read past the buffer. A length read out of range also comes back as 0.
quint32 leer(const QByteArray& b, qsizetype en, int bytes) {
    if (en < 0 || en + bytes > b.size()) return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + en);
    return bytes == 2 ? qFromLittleEndian<quint16>(p) : qFromLittleEndian<quint32>(p);
}

// Expands one deflate stream that must yield exactly largo bytes. The buffer starts uninitialized,
// which is fine because it is returned only when all of it was written.
std::optional<QByteArray> inflar(const QByteArray& comprimido, qsizetype largo) {
    QByteArray salida(largo, Qt::Uninitialized);
    z_stream z{};
    // A negative window size tells zlib to expect raw deflate, as ZIP stores it, with no zlib
    // header or trailing checksum. With a positive value the header check would reject the data.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    // zlib may declare its input pointer as non-const, but inflate does not write through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.constData()));
    z.avail_in = uInt(comprimido.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    // Z_FINISH asks for everything in one call, possible because the whole input and the whole
    // output space are already there.
    const int r = inflate(&z, Z_FINISH);
    // All three conditions count. If the directory says 100 bytes and the stream holds 120, the
    // buffer fills before the end and Z_STREAM_END never comes; if it holds 80, total_out gives it
    // away; leftover input means the compressed length was too long.
    const bool completo = r == Z_STREAM_END && z.total_out == uLong(largo) && z.avail_in == 0;
    // Frees zlib's state before either return, so a failed stream does not leak.
    inflateEnd(&z);
    if (!completo) return std::nullopt;
    return salida;
}

} // namespace

// An archive with no entries gives an empty list, which is not the same as nullopt: check the
// optional before the list.
std::optional<QList<EntradaZip>> leerZip(const QByteArray& zip) {
    // El fin del directorio central, sin comentario: sus 22 bytes cierran el archivo.
    const qsizetype fin = zip.size() - 22;
    // A file under 22 bytes makes fin negative. An archive with a trailing comment is rejected
    // too, because its end record does not start at this offset.
    if (fin < 0 || leer(zip, fin, 4) != 0x06054b50) return std::nullopt;
    const int entradas = int(leer(zip, fin + 10, 2));
    // Offset of the first central directory record, counted from the start of the file.
    qsizetype c = leer(zip, fin + 16, 4);
    QList<EntradaZip> lista;
    for (int i = 0; i < entradas; ++i) {
        // Checked on every turn, so an entry count that is too high or a wrong jump to the next
        // record stops the reading here.
        if (leer(zip, c, 4) != 0x02014b50) return std::nullopt;
        EntradaZip e;
        const quint32 banderas = leer(zip, c + 8, 2);
        e.metodo = int(leer(zip, c + 10, 2));
        // Bit 11 of the flags declares that the name is UTF-8.
        e.nombreUtf8 = banderas & (1u << 11);
        // The CRC and both lengths come from the central directory, not from the local header,
        // whose copies are not consulted.
        const quint32 crc = leer(zip, c + 16, 4);
        const qsizetype comprimido = leer(zip, c + 20, 4);
        const qsizetype largo = leer(zip, c + 24, 4);
        const qsizetype largoNombre = leer(zip, c + 28, 2);
        // A record has 46 fixed bytes followed by the name, an extra field and a comment, all of
        // variable length. With a 9-byte name and nothing else, the next one starts 55 bytes
        // further on.
        const qsizetype siguiente = c + 46 + largoNombre + leer(zip, c + 30, 2) + leer(zip, c + 32, 2);
        const QByteArray nombre = zip.mid(c + 46, largoNombre);
        e.nombre = e.nombreUtf8 ? QString::fromUtf8(nombre) : QString::fromLatin1(nombre);
        // La cabecera local repite el nombre; los datos van detrás de ella.
        const qsizetype local = leer(zip, c + 42, 4);
        // The names are compared as raw bytes, before any decoding, so the two copies must be
        // identical.
        if (leer(zip, local, 4) != 0x04034b50 || zip.mid(local + 30, leer(zip, local + 26, 2)) != nombre)
            return std::nullopt;
        // The local header has its own extra field, whose length can differ from the central one,
        // so the lengths are read again here. With the header at 0, a 9-byte name and no extra
        // field, the data starts at 30 + 9 = 39.
        const qsizetype datos = local + 30 + leer(zip, local + 26, 2) + leer(zip, local + 28, 2);
        // mid would quietly return a shorter piece if the data ran past the end, so the range is
        // checked first.
        if (datos + comprimido > zip.size()) return std::nullopt;
        const QByteArray crudo = zip.mid(datos, comprimido);
        if (e.metodo == 0) {
            e.datos = crudo;
        } else if (e.metodo == 8) {
            auto inflado = inflar(crudo, largo);
            if (!inflado) return std::nullopt;
            e.datos = *inflado;
        } else {
            return std::nullopt;
        }
        // For a stored entry this is the first check of its length; a deflated one already passed
        // it in inflar. The CRC is taken over the expanded bytes, and for an empty entry it is 0.
        if (e.datos.size() != largo || quint32(crc32_z(0, reinterpret_cast<const Bytef*>(e.datos.constData()),
                                                       z_size_t(e.datos.size()))) != crc)
            return std::nullopt;
        lista << e;
        c = siguiente;
    }
    return lista;
}

} // namespace nuvra::pruebas
