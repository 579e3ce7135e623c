// SPDX-License-Identifier: GPL-2.0
/*
 * /dev/GPIO as the handheld offers it: a character device whose every read()
 * of 4 bytes gives the held buttons as a little-endian bit mask (bit n =
 * button n). It refuses seeking (pread and lseek answer ESPIPE), as a
 * character device may. The checks hold buttons by writing the mask to
 * /sys/module/vyn_gpio/parameters/buttons, and count the reads in
 * .../parameters/reads: a program reads once a frame, so that is its frame
 * count.
 */
#include <linux/fs.h>
#include <linux/miscdevice.h>
#include <linux/module.h>
#include <linux/uaccess.h>

static unsigned int buttons;
module_param(buttons, uint, 0644);
MODULE_PARM_DESC(buttons, "the held buttons, bit n = button n");
static unsigned int reads;
module_param(reads, uint, 0444);
MODULE_PARM_DESC(reads, "the reads answered so far");

static int vyn_gpio_open(struct inode *inode, struct file *file)
{
	return nonseekable_open(inode, file);
}

static ssize_t vyn_gpio_read(struct file *file, char __user *to, size_t count,
			     loff_t *pos)
{
	__le32 word = cpu_to_le32(READ_ONCE(buttons));

	if (count < sizeof(word))
		return -EINVAL;
	if (copy_to_user(to, &word, sizeof(word)))
		return -EFAULT;
	WRITE_ONCE(reads, READ_ONCE(reads) + 1);
	return sizeof(word);
}

static const struct file_operations vyn_gpio_fops = {
	.owner = THIS_MODULE,
	.open = vyn_gpio_open,
	.read = vyn_gpio_read,
	.llseek = no_llseek,
};

static struct miscdevice vyn_gpio_device = {
	.minor = MISC_DYNAMIC_MINOR,
	.name = "GPIO",
	.fops = &vyn_gpio_fops,
	.mode = 0666,
};

module_misc_device(vyn_gpio_device);
MODULE_DESCRIPTION("The handheld's button device, for its double");
MODULE_LICENSE("GPL");
